#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Ostran.Core/records/SeedKey.h"
#include "Ostrane.Kavi7/app/GameInstaller.h"
#include "Ostrane.Kavi7/app/GameSessionFlow.h"
#include "Ostrane.Kavi7/app/ISaveService.h"
#include "Ostrane.Kavi7/app/ISessionWorld.h"
#include "Ostrane.Kavi7/app/installers/SceneInstallers.h"
#include "Ostrane.Kavi7/camera/IStylePresetService.h"
#include "Ostrane.Kavi7/city/WorldInstaller.h"
#include "Ostrane.Kavi7/editing/IWindowStack.h"
#include "Ostrane.Kavi7/screens/IToolbar.h"
#include "engine/di/DiContainer.h"
#include "engine/di/ProjectContext.h"
#include "engine/di/SceneContext.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/SerializedRecords.h"
#include "engine/loop/Application.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"
#include "tests/Ostrane.Kavi7/fakes/FakeWindowStack.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Ostrane::Kavi7::App {
namespace {

using Engine::Value;
using Engine::ValueDictionary;
using Engine::ValueList;

// The city as records, until the world grid keeps them: one record per building with its parts,
// height, paint and options, placed and saved as the grid would.
class RecordWorld final : public ISessionWorld, public Ostran::Core::ISaveable {
public:
    // Saves the camera as a bare value under its own key, apart from the buildings, so a test can
    // set a pose and look for it after loading.
    class Rig final : public Ostran::Core::ISaveable {
    public:
        std::string Key() const override { return "camera"; }
        Value CaptureState() override { return pose; }
        void RestoreState(const Value& state, std::int32_t) override { pose = state; }
        Value pose;
    };

    Ostran::Core::ISaveable& GridSaveable() override { return *this; }
    Ostran::Core::ISaveable& CameraRigSaveable() override { return rig; }
    // Keeps the value instead of scattering anything, so a test can compare it with the seed
    // derived from the session name.
    void ScatterProps(int value) override { seed = value; }
    void InitializeGrid(const std::string&) override {}
    void InitializeInteraction() override {}
    void SetHoverEnabled(bool) override {}
    void EnqueueUnlockNotification() override {}

    std::string Key() const override { return "grid"; }
    Value CaptureState() override {
        ValueDictionary state;
        state.Set("buildings", buildings);
        return state;
    }
    // Replaces the whole list, so buildings placed before a load do not survive it. The state must
    // hold a "buildings" list, as CaptureState writes it.
    void RestoreState(const Value& state, std::int32_t) override {
        buildings = state.AsDictionary().At("buildings").AsList();
    }

    // Adds one building with three parts that share the same option. Id 2 gives the parts roof-20,
    // roof-21 and roof-22 and the position (2, 0, 4), so records with different ids differ in more
    // than the id. Nothing here tells the session about the change.
    void Place(int id, float height, const char* paint, const char* option) {
        ValueList parts;
        for (int p = 0; p < 3; ++p) {
            ValueDictionary part;
            part.Set("item", "roof-" + std::to_string(id * 10 + p));
            part.Set("option", option);
            parts.emplace_back(std::move(part));
        }
        ValueDictionary building;
        building.Set("id", id);
        building.Set("position", Engine::SerializedVector3{static_cast<float>(id), 0.f, 2.f * id});
        building.Set("height", height);
        building.Set("paint", paint);
        building.Set("parts", std::move(parts));
        buildings.emplace_back(std::move(building));
    }

    ValueList buildings;
    Rig rig;
    int seed = 0;
};

class StillToolbar final : public Screens::IToolbar {
public:
    void Show(bool) override {}
    void Hide(bool) override {}
};
using NoWindows = Fakes::FakeWindowStack;
// Contributes a constant to the save and ignores what is loaded, so styles cannot affect the
// comparison of two runs.
class PlainStyles final : public Camera::IStylePresetService {
public:
    std::string Key() const override { return "styles"; }
    Value CaptureState() override { return std::string("dusk"); }
    void RestoreState(const Value&, std::int32_t) override {}
    void Initialize() override {}
};

// What the screens and the world installer will bind in the game scene.
class NeighboursInstaller final : public Engine::Installer {
public:
    // The world is not owned here. Tests go on changing and reading it after it is bound, so it
    // must outlive the scene.
    explicit NeighboursInstaller(RecordWorld& world) : world(&world) {}
    void InstallBindings(Engine::DiContainer& container) override {
        container.Bind<ISessionWorld>().FromInstance(*world);
        container.Bind<Screens::IToolbar>().FromInstance(toolbar);
        container.Bind<Editing::IWindowStack>().FromInstance(windows);
        container.Bind<Camera::IStylePresetService>().FromInstance(styles);
    }

private:
    RecordWorld* world;
    StillToolbar toolbar;
    NoWindows windows;
    PlainStyles styles;
};

// Holds what both kinds of run need: the temporary folder, the start and the quit. A test has to
// call Quit between two starts, since each start registers the installer and creates the scene
// anew.
class SessionEndToEndTest : public Engine::Tests::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's
        // folders; leftovers under the same id are removed first.
        folder = std::filesystem::temp_directory_path() / ("kavi7-session-e2e-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Preferences go to the temporary folder too, so the test does not touch the file at the
        // default path. TearDown puts that path back.
        Engine::PlayerPrefs::SetFilePath((folder / "prefs.dat").string());
        Engine::ProjectContext::Reset();
        Engine::Application::SetPersistentDataPath((folder / "data").string());
    }
    void TearDown() override {
        Engine::ProjectContext::Reset();
        Engine::Time::SetTimeScale(1.f);
        Engine::PlayerPrefs::SetFilePath(Engine::PlayerPrefs::DefaultFilePath());
        std::filesystem::remove_all(folder);
        RuntimeTest::TearDown();
    }

    // One run of the game: the application's services, then the game scene with its session.
    GameSessionFlow& StartGame(RecordWorld& world) {
        // Both runs use the same data folder, which is how the second finds the save of the first.
        Engine::Application::SetPersistentDataPath((folder / "data").string());
        // Registered on every start, because Quit resets the project context, and before
        // Instance() is first used in this run.
        Engine::ProjectContext::RegisterInstaller(std::make_unique<GameInstaller>());
        (void)Engine::ProjectContext::Instance();
        scene = Engine::GameObject::Create("Game scene");
        auto* context = scene->AddComponent<Engine::SceneContext>();
        context->AddInstaller(std::make_unique<NeighboursInstaller>(world));
        context->AddInstaller(std::make_unique<GameSceneInstaller>(SessionFlowSettings{}));
        context->Run();
        // Two ticks take the flow to PlayLoop, as the first test checks; only then do the tests
        // change the city.
        Ticks(2);
        // The reference belongs to the scene's container and must not be used after Quit destroys
        // the scene.
        return context->container().Resolve<GameSessionFlow>();
    }
    // Resolved from the project container, not the scene's, so it is looked up afresh in each run.
    ISaveService& Saves() { return Engine::ProjectContext::Instance().container().Resolve<ISaveService>(); }
    // The player closes the game: the quit saves, the scene goes, then the services.
    void Quit() {
        Engine::Application::Quit();
        // The scene is still alive during this tick, so its world can be captured for the save.
        // Destroying the scene first would take the session away before the quit is handled.
        Ticks(1);
        Engine::DestroyImmediate(scene);
        Engine::ProjectContext::Reset();
        ResetRuntime();
    }

    std::filesystem::path folder;
    // Points to a live scene only between a start and the following Quit.
    Engine::GameObject* scene = nullptr;
    // The worlds of the two runs outlive the scenes, as the scene's world outlives its session.
    RecordWorld firstWorld;
    RecordWorld secondWorld;
};

TEST_F(SessionEndToEndTest, CitySavedAtQuitIsTheCityOfTheNextStart) {
    std::string sessionName;
    ValueList placed;
    {
        RecordWorld& world = firstWorld;
        GameSessionFlow& flow = StartGame(world);
        EXPECT_EQ(flow.CurrentStateName(), "PlayLoop");
        // Copied into a string that outlives this block, because the flow is gone after Quit.
        sessionName = flow.SessionName();
        world.Place(1, 2.f, "red", "sign:Bakery");
        world.Place(2, 4.5f, "blue", "window:round");
        world.Place(3, 1.f, "stone", "");
        world.rig.pose = Engine::SerializedVector3{5.f, 10.f, -3.f};
        // Place changes the records behind the session's back, so the change has to be announced
        // by hand for the quit to have something to save.
        flow.SetUnsaved(true);
        placed = world.buildings;
        Quit();
    }
    // This world starts with no buildings and a seed of 0, so whatever is found in it below came
    // from the second start.
    RecordWorld& world = secondWorld;
    GameSessionFlow& flow = StartGame(world);
    EXPECT_EQ(flow.SessionName(), sessionName) << "the loaded game keeps its session";
    EXPECT_EQ(world.seed, Ostran::Core::SeedKey(sessionName).GetSeed()) << "and scatters the same props";
    ASSERT_EQ(world.buildings.size(), placed.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE("building " + std::to_string(i));
        EXPECT_EQ(world.buildings[i], placed[i]);
    }
    EXPECT_EQ(world.rig.pose, Value(Engine::SerializedVector3{5.f, 10.f, -3.f}));
    // Restoring a city must not itself count as a change.
    EXPECT_FALSE(Saves().HasUnsavedChanges());
    Quit();
}

// What the screens and the camera will bind in the game scene beside the world.
class ScreenStandInsInstaller final : public Engine::Installer {
public:
    // Leaves ISessionWorld unbound, unlike NeighboursInstaller, because StartCity adds the world
    // installer next to this one.
    void InstallBindings(Engine::DiContainer& container) override {
        container.Bind<Screens::IToolbar>().FromInstance(toolbar);
        container.Bind<Editing::IWindowStack>().FromInstance(windows);
        container.Bind<Camera::IStylePresetService>().FromInstance(styles);
    }

private:
    StillToolbar toolbar;
    NoWindows windows;
    PlainStyles styles;
};

// The same run with the real world grid: its content, its buildings with parts, heights, options and
// painted cells go into the save through the grid's own entry.
class GridEndToEndTest : public SessionEndToEndTest {
protected:
    GameSessionFlow& StartCity() {
        // A new rig for each start means an empty grid, so the second run cannot see buildings
        // left in memory by the first. It has to exist before the installer below takes its world
        // and references.
        rig = std::make_unique<Fakes::CityRig>("session-e2e", 6, 6);
        Engine::Application::SetPersistentDataPath((folder / "data").string());
        Engine::ProjectContext::RegisterInstaller(std::make_unique<GameInstaller>());
        (void)Engine::ProjectContext::Instance();
        scene = Engine::GameObject::Create("Game scene");
        auto* context = scene->AddComponent<Engine::SceneContext>();
        City::ContentLoaderSettings content;
        content.resourcesFolder = "T";
        context->AddInstaller(std::make_unique<City::WorldInstaller>(*rig->world, rig->references, content));
        context->AddInstaller(std::make_unique<ScreenStandInsInstaller>());
        context->AddInstaller(std::make_unique<GameSceneInstaller>(SessionFlowSettings{}));
        context->Run();
        Ticks(2);
        return context->container().Resolve<GameSessionFlow>();
    }
    // The scene was set up with the rig's world and references, so it must be gone before the rig
    // is released. References to the grid end here as well.
    void QuitCity() {
        Quit();
        rig.reset();
    }
    // Each section of the grid's entry, entry by entry.
    static void ExpectSameCity(const Value& saved, const Value& loaded) {
        for (const char* section :
             {City::WorldGrid::CellsKey, City::WorldGrid::BuildingsKey, City::WorldGrid::PartsKey}) {
            SCOPED_TRACE(section);
            const Value& a = saved.AsDictionary().At(section);
            const Value& b = loaded.AsDictionary().At(section);
            // A list section is compared by position, so order matters there. The other sections
            // are dictionaries matched by id, whatever order they were stored in.
            if (a.kind() == Engine::ValueKind::List) {
                // A failed ASSERT leaves only this function, and leaves it at once: later sections
                // go unchecked, but the calling test carries on to its quit.
                ASSERT_EQ(a.AsList().size(), b.AsList().size());
                for (size_t i = 0; i < a.AsList().size(); ++i) {
                    EXPECT_EQ(a.AsList()[i], b.AsList()[i]) << "cell " << i;
                }
                continue;
            }
            // With equal sizes, finding every saved id on the loaded side also rules out extra
            // records there.
            ASSERT_EQ(a.AsDictionary().size(), b.AsDictionary().size());
            for (const auto& [id, record] : a.AsDictionary()) {
                SCOPED_TRACE(id);
                const Value* other = b.AsDictionary().Find(id);
                ASSERT_NE(other, nullptr);
                EXPECT_EQ(record, *other);
            }
        }
    }

    std::unique_ptr<Fakes::CityRig> rig;
};

TEST_F(GridEndToEndTest, CityBuiltOnTheGridComesBackRecordByRecord) {
    Value saved;
    {
        GameSessionFlow& flow = StartCity();
        City::WorldGrid& grid = *rig->grid;
        ASSERT_TRUE(grid.initialized());
        // Gives three buildings at x = 1, 2 and 3 with heights 1.5, 3 and 4.5, each with its own
        // bench, so a mix-up between records shows in the comparison.
        for (int i = 0; i < 3; ++i) {
            auto building = rig->NewBuilding("meadow", {1.f + i, 0.f, 2.f});
            building->heightValue = 1.5f * (i + 1);
            // One choice is keyed by a number and the bench's by a string, so both kinds of key
            // have to survive the save.
            building->choices.Set(Value(7), Value("tall"));
            auto part = rig->NewPart("bench", {1.f + i, 1.f, 2.f}, building.get());
            part->choices.Set(Value("label"), Value("Bakery " + std::to_string(i)));
            const std::shared_ptr<City::PlacedItemRecord> parts[] = {part};
            ASSERT_NE(grid.SpawnBuilding(building, parts, false), nullptr);
        }
        (void)grid.SpawnPart(rig->NewPart("lamp", {4.f, 0.f, 4.f}), false);
        (void)grid.AffectCellsAround({3.f, 0.f, 3.f}, 1.f);
        // No SetUnsaved call here, unlike the record world's test: spawning alone has to raise the
        // flag.
        EXPECT_TRUE(Saves().HasUnsavedChanges()) << "the grid's spawns mark the game unsaved through the session";
        // Taken before the quit, since QuitCity destroys the grid, and kept in a value declared
        // outside this block.
        saved = grid.CaptureState();
        (void)flow;
        QuitCity();
    }
    StartCity();
    // Fetched again because StartCity made a new rig with a new grid.
    City::WorldGrid& grid = *rig->grid;
    // Checks the number of buildings directly, so two equally empty captures could not pass as a
    // match.
    EXPECT_EQ(grid.buildings().Count(), 3);
    ExpectSameCity(saved, grid.CaptureState());
    QuitCity();
}

} // namespace
} // namespace Ostrane::Kavi7::App
