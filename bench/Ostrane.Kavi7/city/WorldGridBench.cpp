#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Ostrane.Kavi7/app/CatalogKeySignal.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/IWorldSession.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/SkyLink.h"
#include "Ostrane.Kavi7/city/SkyLinkManager.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "assets/Prefabs/CityPrefabs.h"
#include "engine/core/Debug.h"
#include "engine/di/DiContainer.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StreamingAssets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

using namespace Ostrane::Kavi7;

namespace {

constexpr int GridSide = 128;
using Variants = ::Ostrane::Kavi7::City::WorldGrid::FirstVariants;

class Session final : public City::IWorldSession {
public:
    void SetUnsaved(bool) override {}
    void CreateTrackedObject(Engine::Component&) override {}
};

// The shipped content and one play scene's city: a 128 x 128 grid with the shipped building and part
// roots and the scene's sky links. Made once per building count and kept.
class City {
public:
    explicit City(int buildingCount, Variants variants = Variants::Now) {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
        bus.DeclareSignal<App::CatalogKeySignal>();
        loader = std::make_unique<::Ostrane::Kavi7::City::ContentLoader>(Assets::CityContentSettings());
        catalog =
            std::make_unique<::Ostrane::Kavi7::City::PrefabCatalog>(*loader, localisation, save, application, bus);
        catalog->Initialize();
        Build(variants);
        Engine::Random::InitState(20);
        for (int i = 0; i < buildingCount; ++i) {
            Spawn(RandomPoint(), true);
        }
        Engine::Lifecycle::FlushDestroys();
    }

    void Build(Variants variants) {
        references.gridSize = {static_cast<float>(GridSide), static_cast<float>(GridSide)};
        references.cellPrefab = std::make_shared<Engine::Prefab>("Cell", [](Engine::GameObject&) {});
        references.buildingPrefab = std::make_shared<Engine::Prefab>(Assets::BuildingRootPrefab());
        references.partPrefab = std::make_shared<Engine::Prefab>(Assets::PartRootPrefab());
        Engine::GameObject* world = Engine::GameObject::Create("World");
        auto* box = world->AddComponent<Engine::BoxCollider>();
        box->SetCenter({GridSide / 2.f - 0.5f, 0.f, GridSide / 2.f - 0.5f});
        box->SetSize({static_cast<float>(GridSide), 1.f, static_cast<float>(GridSide)});
        references.cellParent = Engine::Ref<Engine::Transform>(&Engine::GameObject::Create("Cells")->transform());
        references.buildingParent =
            Engine::Ref<Engine::Transform>(&Engine::GameObject::Create("Buildings")->transform());
        references.partParent = Engine::Ref<Engine::Transform>(&Engine::GameObject::Create("Parts")->transform());
        links = Engine::GameObject::Create("Links")->AddComponent<::Ostrane::Kavi7::City::SkyLinkManager>();
        links->Configure(*catalog, container);
        grid = world->AddComponent<::Ostrane::Kavi7::City::WorldGrid>();
        grid->SetServices(references, *catalog, session, container);
        grid->UseSkyLinks(*links);
        grid->Initialize(Ostran::Core::SeedKey("Benchmark"), variants);
    }

    static Engine::Vector3 RandomPoint() {
        return {Engine::Random::Range(1.f, GridSide - 2.f), 0.f, Engine::Random::Range(1.f, GridSide - 2.f)};
    }

    std::shared_ptr<::Ostrane::Kavi7::City::BuildingRecord> NewRecord(Engine::Vector3 at) {
        ::Ostrane::Kavi7::City::SelectorChoice choice = grid->CreateRandomSelector(Engine::Guid::NewGuid());
        return std::make_shared<::Ostrane::Kavi7::City::BuildingRecord>(
            at, Engine::Quaternion::identity, std::move(choice.selector), choice.definitionId);
    }

    ::Ostrane::Kavi7::City::Building* Spawn(Engine::Vector3 at, bool loading) {
        return grid->SpawnBuilding(NewRecord(at), {}, loading);
    }

    Fakes::FakeSaveService save;
    Fakes::FakeLocalisation localisation;
    Fakes::FakeApplication application;
    Session session;
    Engine::SignalBus bus;
    Engine::DiContainer container;
    std::unique_ptr<::Ostrane::Kavi7::City::ContentLoader> loader;
    std::unique_ptr<::Ostrane::Kavi7::City::PrefabCatalog> catalog;
    ::Ostrane::Kavi7::City::WorldReferences references;
    ::Ostrane::Kavi7::City::SkyLinkManager* links = nullptr;
    ::Ostrane::Kavi7::City::WorldGrid* grid = nullptr;
};

std::unique_ptr<City> city;
int cityCount = -1;

void UseShippedContent() {
    Engine::Resources::SetRoot(KAVI7_SOURCE_DIR "/assets/Resources");
    Engine::StreamingAssets::SetRoot(KAVI7_SOURCE_DIR "/assets/StreamingAssets");
    Engine::Debug::SetEchoToStderr(false);
    (void)Assets::RegisterCityPrefabs();
}

// One city alive at a time (the scenes are global), rebuilt when another count is asked for.
City& CityOf(int buildings) {
    if (!city || cityCount != buildings) {
        UseShippedContent();
        city.reset();
        city = std::make_unique<City>(buildings);
        cityCount = buildings;
    }
    return *city;
}

// Before a benchmark makes cities of its own (which reset the scenes).
void ForgetCity() {
    city.reset();
    cityCount = -1;
}

template <class F>
double Seconds(F&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What the frames after an edit do: every tween plays out (a link's retracting connector destroys
// itself as its fold ends) and the destroys are flushed. Clearing the tweens instead would drop those
// endings and leave every retracting connector in the world, so the city would grow with each edit.
void SettleTweens() {
    Engine::TweenManager::KillAll(true);
    Engine::Lifecycle::FlushDestroys();
}

// One player placement (animated, not loading) and its end-of-frame destroys; the removal is untimed.
void BM_WorldGrid_PlaceBuilding(benchmark::State& state) {
    City& city = CityOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto record = city.NewRecord(City::RandomPoint());
        state.SetIterationTime(Seconds([&] { city.grid->SpawnBuilding(record, {}, false); }));
        city.grid->RemoveBuilding(*record, {}, true);
        SettleTweens();
    }
}
BENCHMARK(BM_WorldGrid_PlaceBuilding)->Arg(0)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WorldGrid_RemoveBuilding(benchmark::State& state) {
    City& city = CityOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto record = city.NewRecord(City::RandomPoint());
        city.grid->SpawnBuilding(record, {}, true);
        state.SetIterationTime(Seconds([&] {
            city.grid->RemoveBuilding(*record, {}, false);
            Engine::Lifecycle::FlushDestroys();
        }));
        SettleTweens();
    }
}
BENCHMARK(BM_WorldGrid_RemoveBuilding)->Arg(0)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A drag step: the building moves by one cell and back (its tweens played out untimed).
void BM_WorldGrid_MoveBuilding(benchmark::State& state) {
    City& city = CityOf(static_cast<int>(state.range(0)));
    auto* building = city.Spawn({GridSide / 2.f, 0.f, GridSide / 2.f}, true);
    const Engine::Guid id = building->record()->id;
    bool there = false;
    for (auto _ : state) {
        Engine::Vector3 target{GridSide / 2.f + (there ? 0.f : 1.f), 0.f, GridSide / 2.f};
        there = !there;
        state.SetIterationTime(Seconds([&] { city.grid->MoveBuilding(id, target, false); }));
        SettleTweens();
    }
    city.grid->RemoveBuilding(*building->record(), {}, true);
    SettleTweens();
}
BENCHMARK(BM_WorldGrid_MoveBuilding)->Arg(0)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Drag steps as above on one city of 5,000 before and after a player built and demolished 5,000
// buildings there (animated, every tween played out and every destroy flushed, as frames would; the
// moves' own tweens run out too). Reported as the mean move of each phase and their ratio, which stays
// near 1 when churn leaves the world as it found it.
void BM_WorldGrid_MoveBuildingAfterChurn(benchmark::State& state) {
    constexpr int Moves = 400;
    constexpr int Churn = 5000;
    ForgetCity();
    City& city = CityOf(5000);
    auto* building = city.Spawn({GridSide / 2.f, 0.f, GridSide / 2.f}, true);
    const Engine::Guid id = building->record()->id;
    bool there = false;
    const auto moves = [&] {
        double seconds = 0.0;
        for (int i = 0; i < Moves; ++i) {
            Engine::Vector3 target{GridSide / 2.f + (there ? 0.f : 1.f), 0.f, GridSide / 2.f};
            there = !there;
            seconds += Seconds([&] { city.grid->MoveBuilding(id, target, false); });
            SettleTweens();
        }
        return seconds / Moves;
    };
    for (auto _ : state) {
        const double fresh = moves();
        for (int i = 0; i < Churn; ++i) {
            auto record = city.NewRecord(City::RandomPoint());
            city.grid->SpawnBuilding(record, {}, false);
            SettleTweens();
            city.grid->RemoveBuilding(*record, {}, false);
            SettleTweens();
        }
        const double churned = moves();
        state.SetIterationTime(churned);
        state.counters["fresh_us"] = fresh * 1e6;
        state.counters["churned_us"] = churned * 1e6;
        state.counters["ratio"] = churned / fresh;
    }
    city.grid->RemoveBuilding(*building->record(), {}, true);
    SettleTweens();
    ForgetCity();
}
BENCHMARK(BM_WorldGrid_MoveBuildingAfterChurn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The height command: up a storey and back, instantly, with its end-of-frame destroys (the tweens of
// the links it changes played out untimed).
void BM_WorldGrid_RaiseBuilding(benchmark::State& state) {
    City& city = CityOf(static_cast<int>(state.range(0)));
    auto* building = city.Spawn({GridSide / 3.f, 0.f, GridSide / 3.f}, true);
    const Engine::Guid id = building->record()->id;
    bool high = false;
    for (auto _ : state) {
        state.SetIterationTime(Seconds([&] {
            city.grid->SetBuildingHeight(id, high ? 0.f : 3.f, true);
            Engine::Lifecycle::FlushDestroys();
        }));
        high = !high;
        SettleTweens();
    }
    city.grid->RemoveBuilding(*building->record(), {}, true);
    SettleTweens();
}
BENCHMARK(BM_WorldGrid_RaiseBuilding)->Arg(0)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One brush step of radius 1.5 with its hover markers: paint on one pass, erase on the next.
void BM_WorldGrid_BrushStep(benchmark::State& state) {
    City& city = CityOf(static_cast<int>(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        const Engine::Vector3 point{20.f + static_cast<float>(step % 80), 0.f,
                                    40.f + static_cast<float>(step / 80 % 2)};
        const bool paint = step / 160 % 2 == 0;
        state.SetIterationTime(Seconds([&] {
            benchmark::DoNotOptimize(paint ? city.grid->AffectCellsAround(point, 1.5f)
                                           : city.grid->AffectCellsAroundAlt(point, 1.5f));
        }));
        ++step;
        SettleTweens();
    }
}
BENCHMARK(BM_WorldGrid_BrushStep)->Arg(0)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WorldGrid_Capture(benchmark::State& state) {
    City& city = CityOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(city.grid->CaptureState());
    }
}
BENCHMARK(BM_WorldGrid_Capture)->Arg(5000)->Unit(benchmark::kMillisecond);

// What an awaitable save takes of the main thread for the city: its save state brought up to date (every
// record compared, no cell changed) and shared with the snapshot (and letting go of it).
void BM_WorldGrid_CaptureSnapshot(benchmark::State& state) {
    City& city = CityOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(city.grid->CaptureSnapshot());
    }
}
BENCHMARK(BM_WorldGrid_CaptureSnapshot)->Arg(0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The same right after a player placed a building (untimed), with the save of the city before it still
// being written: the cells the building changed are read again and the blocks it changed are copied.
void BM_WorldGrid_CaptureSnapshotAfterPlacement(benchmark::State& state) {
    City& city = CityOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto writing = city.grid->CaptureSnapshot();
        auto record = city.NewRecord(City::RandomPoint());
        city.grid->SpawnBuilding(record, {}, false);
        state.SetIterationTime(Seconds([&] { benchmark::DoNotOptimize(city.grid->CaptureSnapshot()); }));
        city.grid->RemoveBuilding(*record, {}, true);
        SettleTweens();
    }
}
BENCHMARK(BM_WorldGrid_CaptureSnapshotAfterPlacement)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The rest, on the worker pool: the value built from the copies (and freed). The copies are taken
// outside the timing.
void BM_WorldGrid_BuildSnapshot(benchmark::State& state) {
    City& city = CityOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto snapshot = city.grid->CaptureSnapshot();
        state.ResumeTiming();
        benchmark::DoNotOptimize(snapshot->Build());
    }
}
BENCHMARK(BM_WorldGrid_BuildSnapshot)->Arg(5000)->Unit(benchmark::kMillisecond);

// Into a freshly initialised grid (its making timed apart) as a loading session makes it, its cells
// waiting for the restore to show them, up to the session showing the grid and the end-of-frame
// destroys.
void BM_WorldGrid_Restore(benchmark::State& state) {
    const Engine::Value saved = CityOf(static_cast<int>(state.range(0))).grid->CaptureState();
    ForgetCity();
    for (auto _ : state) {
        state.PauseTiming();
        City fresh(0, Variants::AfterRestore);
        state.ResumeTiming();
        fresh.grid->RestoreState(saved, 1);
        fresh.grid->ShowAwaitingCells();
        Engine::Lifecycle::FlushDestroys();
        benchmark::DoNotOptimize(fresh.grid->buildings().Count());
        state.PauseTiming();
        Engine::Lifecycle::ResetAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorldGrid_Restore)->Arg(0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A new session's grid, its cells showing their ground (Now), and a loading session's, waiting for the
// restore (AfterRestore).
void BM_WorldGrid_Initialize(benchmark::State& state) {
    ForgetCity();
    UseShippedContent();
    for (auto _ : state) {
        City fresh(0, state.range(0) == 0 ? Variants::Now : Variants::AfterRestore);
        benchmark::DoNotOptimize(fresh.grid->cellGrid().Size());
        state.PauseTiming();
        Engine::Lifecycle::ResetAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorldGrid_Initialize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
