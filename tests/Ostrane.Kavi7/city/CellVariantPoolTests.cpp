#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/CellMarker.h"
#include "Ostrane.Kavi7/city/CellOccupancy.h"
#include "Ostrane.Kavi7/city/CellVariant.h"
#include "Ostrane.Kavi7/city/CellVariantPool.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/ModuleSlot.h"
#include "engine/math/Random.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"
#include "tests/Ostrane.Kavi7/fakes/CityView.h"
#include "tests/Ostrane.Kavi7/fakes/ShippedCityRig.h"

using namespace Ostrane::Kavi7;
using City::CellVariantPool;

namespace {

struct Stage {
    std::string what;
    std::vector<std::string> cells;
    int filled = 0;
    int saturated = 0;
};

struct Session {
    std::vector<Stage> stages;
    int comebacks = 0; // variants shown again by a cell after they had left the cell showing them
};

// Notes, at each look, which variant every cell shows; a variant that left a cell and shows again
// somewhere came back from the spares.
class ReuseWatch {
public:
    void Look(City::WorldGrid& grid) {
        const Engine::Vector2Int size = grid.cellGrid().Size();
        for (int i = 0; i < size.x; ++i) {
            for (int j = 0; j < size.y; ++j) {
                const int cell = i * size.y + j;
                const Engine::GameObject* shown = grid.cellGrid().Get(i, j)->variantInstance();
                const int id = shown != nullptr ? shown->GetInstanceID() : 0;
                auto current = showing.find(cell);
                if (current != showing.end() && current->second == id) {
                    continue;
                }
                if (current != showing.end()) {
                    left.insert(current->second);
                }
                if (left.erase(id) > 0) {
                    ++comebacks;
                }
                showing[cell] = id;
            }
        }
    }
    int comebacks = 0;

private:
    std::map<int, int> showing;
    std::set<int> left;
};

// One session of edits on the shipped city: paint, animated placements over each other, instant swaps
// and an animated removal while the cells still grow, a raise, a placement where a building stood, a
// drag, instant removals. The cells
// are read after every edit, part-way through the tweens and after them.
Session PlaySession(std::size_t spares) {
    Fakes::ShippedCityRig city;
    city.grid->variantPool().SetCapacity(spares);
    city.Start("Spares");
    Engine::Random::InitState(7);
    City::WorldGrid& grid = *city.grid;
    Session session;
    ReuseWatch watch;
    const auto look = [&](std::string what) {
        watch.Look(grid);
        session.stages.push_back({std::move(what), Fakes::CityView::Cells(grid, Fakes::CityView::InfluenceOrder::Kept),
                                  grid.FilledCellCount(), grid.SaturatedCellCount()});
    };
    const auto step = [](float seconds) { Fakes::CityRig::Step(seconds / 4.f, 4); };
    for (int i = 2; i < 14; i += 3) {
        grid.AffectCellsAround(grid.cellGrid().Get(i, 6)->position(), 0.5f);
    }
    look("painted");
    auto mill = city.Record("meadow", "meadow_mill", {6.f, 0.f, 6.f}, 1);
    grid.SpawnBuilding(mill, {}, false);
    look("a mill placed, before any tween ran");
    step(0.1f);
    look("the mill's cells part-grown");
    auto tower = city.Record("harbour", "harbour_tower", {7.5f, 0.f, 6.5f}, 2);
    grid.SpawnBuilding(tower, {}, false);
    step(0.1f);
    look("a tower beside it");
    // Its cells still grow as it goes at once and a loaded one takes its place: the swaps are instant.
    grid.RemoveBuilding(*tower, {}, true);
    tower = city.Record("harbour", "harbour_tower", {7.5f, 0.f, 6.f}, 5);
    grid.SpawnBuilding(tower, {}, true);
    look("the tower swapped at once for a loaded one");
    grid.SetBuildingHeight(mill->id, 3.f, false);
    step(0.3f);
    look("the mill raised");
    grid.RemoveBuilding(*tower, {}, false);
    step(0.05f);
    look("the tower removed while its cells grew");
    Engine::Lifecycle::FlushDestroys();
    auto store = city.Record("harbour", "harbour_warehouse", {7.f, 0.f, 7.f}, 3);
    grid.SpawnBuilding(store, {}, false);
    step(0.1f);
    look("a warehouse where the tower stood");
    step(3.f);
    Engine::Lifecycle::FlushDestroys();
    look("every tween done");
    Engine::Vector3 to{9.f, 0.f, 6.f};
    grid.MoveBuilding(mill->id, to, false);
    step(0.2f);
    look("the mill dragged");
    grid.AffectCellsAroundAlt(grid.cellGrid().Get(8, 6)->position(), 0.5f);
    look("paint erased");
    grid.RemoveBuilding(*mill, {}, true);
    grid.RemoveBuilding(*store, {}, true);
    Engine::Lifecycle::FlushDestroys();
    look("all removed at once");
    auto again = city.Record("meadow", "meadow_mill", {6.f, 0.f, 6.f}, 4);
    grid.SpawnBuilding(again, {}, false);
    step(3.f);
    Engine::Lifecycle::FlushDestroys();
    look("a mill again");
    session.comebacks = watch.comebacks;
    return session;
}

} // namespace

// Reused variants must leave no trace: the same edits with and without spares show the same cells, down
// to every object of every variant, at every step.
TEST(CellVariantPool, EditsShowTheSameCellsAsMakingEveryVariantAfresh) {
    const Session withoutSpares = PlaySession(0);
    const Session withSpares = PlaySession(CellVariantPool::DefaultCapacity);
    EXPECT_EQ(withoutSpares.comebacks, 0);
    EXPECT_GT(withSpares.comebacks, 0) << "the session reuses variants";
    const std::vector<Stage>& fresh = withoutSpares.stages;
    const std::vector<Stage>& reused = withSpares.stages;
    ASSERT_EQ(reused.size(), fresh.size());
    for (std::size_t s = 0; s < fresh.size(); ++s) {
        SCOPED_TRACE(fresh[s].what);
        EXPECT_EQ(reused[s].filled, fresh[s].filled);
        EXPECT_EQ(reused[s].saturated, fresh[s].saturated);
        ASSERT_EQ(reused[s].cells.size(), fresh[s].cells.size());
        for (std::size_t c = 0; c < fresh[s].cells.size(); ++c) {
            EXPECT_EQ(reused[s].cells[c], fresh[s].cells[c]);
        }
    }
}

namespace {

class CellVariantPoolTest : public ::testing::Test {
protected:
    CellVariantPoolTest() {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
        pool.SetHolderParent(&Engine::GameObject::Create("Grid")->transform());
        first = &Engine::GameObject::Create("First cell")->transform();
        second = &Engine::GameObject::Create("Second cell")->transform();
    }
    ~CellVariantPoolTest() override {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
    }

    // An instance as a cell makes one, noted by the pool.
    Engine::GameObject& Make(const std::shared_ptr<Engine::Prefab>& from, Engine::Transform& cell) {
        Engine::GameObject* made = Engine::Instantiate(*from, {.parent = &cell});
        pool.Track(from, *made->GetComponent<City::CellVariant>());
        return *made;
    }

    // The rig's corner markers on a variant with one plain piece of ground below its root.
    static std::shared_ptr<Engine::Prefab> GroundedPrefab(const std::string& name) {
        return std::make_shared<Engine::Prefab>(name, [](Engine::GameObject& root) {
            auto* variant = root.AddComponent<City::CellVariant>();
            const Fakes::MarkerLayout layout = Fakes::CornerMarkers();
            for (const Engine::Vector3 position : layout.positions) {
                (void)variant->AddMarker(position, layout.settings);
            }
            Engine::GameObject::Create("Ground", &root.transform())->AddComponent<Engine::MeshFilter>();
        });
    }

    std::shared_ptr<Engine::Prefab> prefab = GroundedPrefab("Cells/low");
    CellVariantPool pool;
    Engine::Transform* first = nullptr;
    Engine::Transform* second = nullptr;
};

std::string Described(Engine::GameObject& variant) {
    std::ostringstream out;
    Fakes::CityView::Describe(variant, out);
    return out.str();
}

} // namespace

// What a cell does to a variant it shows (turned, grown, markers shown, hidden, mid-tween) is undone as
// it is kept, so the next cell gets it as the prefab makes it.
TEST_F(CellVariantPoolTest, AKeptVariantComesBackAsItsPrefabMakesIt) {
    Engine::GameObject& madeFresh = Make(prefab, *second);
    const std::string asMade = Described(madeFresh);
    Engine::DestroyImmediate(&madeFresh);

    Engine::GameObject& shown = Make(prefab, *first);
    shown.transform().SetLocalRotation(Engine::Quaternion::Euler(0.f, 90.f, 0.f));
    shown.transform().SetLocalScale({1.f, 0.f, 1.f});
    Engine::DOScaleY(shown.transform(), 1.f, 1.f);
    const auto markers = shown.GetComponent<City::CellVariant>()->markers();
    markers[0].SetTaken(true, false, true);
    markers[0].SetValidFlag(true);
    markers[0].Show(false);
    markers[1].Show(true);
    markers[1].Hide(false);
    markers[2].Hide(true);
    (void)markers[3].Drawing(); // followed by the brush's hover display
    Fakes::CityRig::Step(0.3f);

    pool.Release(prefab, shown);
    EXPECT_EQ(pool.SpareCount(*prefab), 1u);
    EXPECT_EQ(Engine::TweenManager::TotalActiveTweens(), 0);
    EXPECT_FALSE(shown.activeInHierarchy()) << "a spare is parked out of sight";
    Engine::GameObject* taken = pool.Take(prefab, *second);
    ASSERT_EQ(taken, &shown);
    EXPECT_EQ(&taken->transform().parent()->gameObject(), &second->gameObject());
    EXPECT_EQ(Described(*taken), asMade);
    for (const City::CellMarker& marker : markers) {
        EXPECT_FALSE(marker.taken());
        EXPECT_FALSE(marker.valid());
        EXPECT_EQ(marker.drawing(), nullptr) << "drawn again only when it shows again";
    }
    EXPECT_EQ(pool.SpareCount(*prefab), 0u);
    EXPECT_EQ(pool.Take(prefab, *second), nullptr);
}

// Only variants whose whole state the reset covers are kept; the others are destroyed as before, and a
// spare only ever serves the prefab object it was made from.
TEST_F(CellVariantPoolTest, VariantsTheResetCannotCoverAreDestroyed) {
    struct Case {
        const char* what;
        std::shared_ptr<Engine::Prefab> from;
        void (*change)(Engine::GameObject&);
    };
    const auto withSlot = std::make_shared<Engine::Prefab>("Cells/slot", [](Engine::GameObject& root) {
        auto* slot = root.AddComponent<City::ModuleSlot>();
        root.AddComponent<City::CellVariant>()->SetSlots({Engine::Ref<City::ModuleSlot>(slot)});
    });
    const Case cases[] = {
        {"a module slot", withSlot, [](Engine::GameObject&) {}},
        {"an object added since", prefab,
         [](Engine::GameObject& variant) { (void)Engine::GameObject::Create("Extra", &variant.transform()); }},
        {"an object removed since", prefab,
         [](Engine::GameObject& variant) { Engine::DestroyImmediate(&variant.transform().GetChild(0).gameObject()); }},
        {"a component added since", prefab,
         [](Engine::GameObject& variant) { (void)variant.AddComponent<City::ModuleSlot>(); }},
        {"a piece swapped for another plain piece since", prefab,
         [](Engine::GameObject& variant) {
             Engine::GameObject& ground = variant.transform().GetChild(0).gameObject();
             Engine::DestroyImmediate(ground.GetComponent<Engine::MeshFilter>());
             (void)ground.AddComponent<Engine::MeshRenderer>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::GameObject& variant = Make(c.from, *first);
        c.change(variant);
        Engine::Ref<Engine::GameObject> watch(&variant);
        pool.Release(c.from, variant);
        Engine::Lifecycle::FlushDestroys();
        EXPECT_EQ(watch.get(), nullptr);
        EXPECT_EQ(pool.SpareCount(*c.from), 0u);
    }

    Engine::GameObject& kept = Make(prefab, *first);
    pool.Release(prefab, kept);
    const auto sameName = GroundedPrefab("Cells/low");
    EXPECT_EQ(pool.Take(sameName, *second), nullptr) << "a prefab registered again makes its own";
    EXPECT_EQ(pool.Take(prefab, *second), &kept);
}

// A prefab is recorded once, from its first instance; an instance its builder made otherwise would be
// reset to another instance's poses, so it is destroyed instead of kept.
TEST_F(CellVariantPoolTest, AnInstanceMadeUnlikeThePrefabsFirstIsNotKept) {
    int builds = 0;
    const auto drifting = std::make_shared<Engine::Prefab>("Cells/drifting", [&builds](Engine::GameObject& root) {
        Engine::GameObject* child = Engine::GameObject::Create("Ground", &root.transform());
        child->transform().SetLocalPosition({0.1f * static_cast<float>(builds++), 0.f, 0.f});
        (void)child->AddComponent<Engine::MeshFilter>();
        (void)root.AddComponent<City::CellVariant>()->AddMarker({}, {});
    });
    Engine::GameObject& firstMade = Make(drifting, *first);
    Engine::GameObject& otherwise = Make(drifting, *second);
    Engine::Ref<Engine::GameObject> watch(&otherwise);
    pool.Release(drifting, otherwise);
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(watch.get(), nullptr);
    EXPECT_EQ(pool.SpareCount(*drifting), 0u);

    firstMade.transform().GetChild(0).SetLocalPosition({5.f, 0.f, 0.f});
    pool.Release(drifting, firstMade);
    ASSERT_EQ(pool.SpareCount(*drifting), 1u);
    EXPECT_TRUE(firstMade.transform().GetChild(0).localPosition().Equals({0.f, 0.f, 0.f}));
}

TEST_F(CellVariantPoolTest, SparesPastTheCapacityAreDestroyed) {
    pool.SetCapacity(2);
    std::vector<Engine::Ref<Engine::GameObject>> made;
    for (int i = 0; i < 3; ++i) {
        Engine::GameObject& variant = Make(prefab, *first);
        made.emplace_back(&variant);
        pool.Release(prefab, variant);
    }
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(pool.SpareCount(*prefab), 2u);
    EXPECT_EQ(made[2].get(), nullptr);

    pool.SetCapacity(1);
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(pool.SpareCount(*prefab), 1u);
    pool.SetCapacity(0);
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(pool.SpareCount(*prefab), 0u);
    for (const auto& variant : made) {
        EXPECT_EQ(variant.get(), nullptr);
    }
    Engine::GameObject& late = Make(prefab, *first);
    Engine::Ref<Engine::GameObject> watch(&late);
    pool.Release(prefab, late);
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(watch.get(), nullptr) << "without room nothing is kept";
}
