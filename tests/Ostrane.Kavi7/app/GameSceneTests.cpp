// The game scene as the executable opens it, built through the real composition root and the scene's
// installers, driven by scripted input frame by frame.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/GameInstaller.h"
#include "Ostrane.Kavi7/app/GameSessionFlow.h"
#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/app/IStatsTracker.h"
#include "Ostrane.Kavi7/app/installers/SceneInstallers.h"
#include "Ostrane.Kavi7/camera/NoiseWobbleMarker.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/CameraPreviewRenderer.h"
#include "Ostrane.Kavi7/city/CitySaveRecords.h"
#include "Ostrane.Kavi7/city/MeshBoundsHelper.h"
#include "Ostrane.Kavi7/city/OfferEntry.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/PropScatterer.h"
#include "Ostrane.Kavi7/city/SeededDefinitionPicker.h"
#include "Ostrane.Kavi7/city/SkyLinkManager.h"
#include "Ostrane.Kavi7/city/TextOption.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/city/WorldInstaller.h"
#include "Ostrane.Kavi7/editing/BrushTool.h"
#include "Ostrane.Kavi7/editing/BuildingCommands.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/HeightTool.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "Ostrane.Kavi7/editing/MoveHandleTool.h"
#include "Ostrane.Kavi7/editing/PartCommands.h"
#include "Ostrane.Kavi7/editing/PlacementMarkerTool.h"
#include "Ostrane.Kavi7/editing/PointerInteractionController.h"
#include "Ostrane.Kavi7/editing/RotateTool.h"
#include "Ostrane.Kavi7/editing/SurfacePieceTool.h"
#include "Ostrane.Kavi7/editing/VariantPreviewTool.h"
#include "Ostrane.Kavi7/screens/CanvasTextEntryDialogs.h"
#include "Ostrane.Kavi7/screens/INotificationPopups.h"
#include "assets/Prefabs/AudioContent.h"
#include "assets/Prefabs/GameScene.h"
#include "engine/di/DiContainer.h"
#include "engine/di/ProjectContext.h"
#include "engine/di/SceneContext.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture2D.h"
#include "engine/input/Key.h"
#include "engine/input/VirtualInput.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/loop/Application.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventData.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/Ostrane.Kavi7/fakes/EditingFakes.h"

namespace Ostrane::Kavi7::Assets {
namespace {

using Engine::Value;
using Engine::Vector3;

// Fixture for the whole game scene: it boots a device, installs the project context, builds the
// scene and lets two frames pass before the test body. Its helpers either run commands on the
// scene's history directly, as Place does, or act through the virtual mouse and keyboard, as Drag,
// Chord and PickAndPlace do. SetUp runs on the finished object, so a derived fixture can replace
// the device or the scene's options by overriding BootDevice or Options.
class GameSceneTest : public Fakes::EditingInputTest {
protected:
    // Cells are centred on whole coordinates, so 12 cells run from 0 to 11 and the ground reaches
    // from -0.5 to 11.5 on both axes.
    static constexpr Engine::Vector2 GridSize{12.f, 12.f};

    void SetUp() override {
        EditingInputTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's saves. The
        // folder is emptied first, because ids are reused and an earlier run may have left files
        // behind.
        folder = std::filesystem::temp_directory_path() / ("kavi7-game-scene-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Engine::PlayerPrefs::SetFilePath((folder / "prefs.dat").string());
        Engine::Application::SetPersistentDataPath((folder / "data").string());
        Engine::Application::SetDataPath(KAVI7_SOURCE_DIR "/assets");
        // Remembered so that TearDown can put it back; the resource root is shared by the whole
        // process.
        previousRoot = Engine::Resources::root();
        Engine::Resources::SetRoot(KAVI7_SOURCE_DIR "/assets/Resources");
        device = BootDevice();
        App::GameConfig config;
        config.editing = Editing::EditingServicesConfig{};
        // The old context is dropped before the installer is registered, so that the context asked
        // for below is built with this test's configuration.
        Engine::ProjectContext::Reset();
        Engine::ProjectContext::RegisterInstaller(std::make_unique<App::GameInstaller>(std::move(config)));
        (void)Engine::ProjectContext::Instance();
        scene = BuildGameScene(Options());
        Frames(2);
    }
    void TearDown() override {
        // Teardown goes from the users to what they use: first the scenes, then the project
        // context whose services they resolve, then the device and its window. The folder is
        // deleted after the services that write to it are gone.
        for (Engine::Scene* loaded : Engine::SceneRegistry::LoadedScenes()) {
            Engine::SceneRegistry::UnloadScene(*loaded);
        }
        Engine::ProjectContext::Reset();
        // Drops the fixture's own handles to the objects of the scene that was just unloaded.
        scene = {};
        Engine::TweenManager::Clear();
        // The device goes before the window, because a GL device draws through the context of that
        // window. With the null device the window pointer is empty and its reset does nothing.
        device.reset();
        window.reset();
        Engine::Resources::SetRoot(previousRoot);
        Engine::Application::SetDataPath("");
        Engine::PlayerPrefs::SetFilePath(Engine::PlayerPrefs::DefaultFilePath());
        std::filesystem::remove_all(folder);
        EditingInputTest::TearDown();
    }

    virtual std::unique_ptr<Engine::RenderDevice> BootDevice() {
        return Engine::RenderDevice::Boot(Engine::RenderBackend::Null);
    }
    virtual GameSceneOptions Options() {
        GameSceneOptions options;
        options.gridSize = GridSize;
        return options;
    }

    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    // Pressed together in one frame, released together in the next.
    static void Chord(std::initializer_list<Engine::Key> keys) {
        for (const Engine::Key key : keys) {
            Engine::VirtualInput::Press(key);
        }
        Frame();
        // The release gets a frame of its own, so that the same chord sent again counts as a new
        // press. The undo and redo loops send one chord after another and rely on this.
        for (const Engine::Key key : keys) {
            Engine::VirtualInput::Release(key);
        }
        Frame();
    }

    Engine::DiContainer& Scene() const { return scene.context->container(); }
    static Engine::DiContainer& Project() { return Engine::ProjectContext::Instance().container(); }
    City::WorldGrid& Grid() const { return *scene.grid; }
    Editing::CommandHistory& History() const { return Scene().Resolve<Editing::CommandHistory>(); }

    // A building of the default style at the cell, placed as the placement tool places one.
    std::shared_ptr<City::BuildingRecord> Place(Vector3 cell) const {
        // Builds the record and runs the command straight on the history, without pointer or tool,
        // so the building lands exactly on the given cell and no frame passes. It is still an
        // undoable step.
        City::SelectorChoice choice = Grid().CreateSelectorById(Engine::Guid::NewGuid(), "meadow", "");
        // The selector is moved out of the choice while the definition id is a separate member, so
        // the order in which the arguments are evaluated does not matter.
        auto record = std::make_shared<City::BuildingRecord>(cell, Engine::Quaternion::identity,
                                                             std::move(choice.selector), choice.definitionId);
        History().Execute(Scene().Resolve<Editing::PlaceBuildingCommand::Factory>().Create(record));
        return record;
    }

    // --- The player's hand -------------------------------------------------------------------------
    Engine::Vector2 ScreenOf(Vector3 world) const {
        // The depth is dropped here, so the result is meaningful for points in front of the
        // camera.
        const Vector3 screen = scene.camera->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    static void PointAt(Engine::Vector2 screen) {
        // The frame after the move lets the scene react to the new position before anything is
        // pressed.
        Engine::VirtualInput::MoveMouseTo(screen);
        Frame();
    }
    void PointAt(Vector3 world) const { PointAt(ScreenOf(world)); }
    // Presses at the first point, moves through the others a frame each, and releases at the last.
    static void Drag(const std::vector<Engine::Vector2>& points) {
        // The first point is visited twice, once before the press and once after it, so the tool
        // sees the pointer hovering before the button goes down. Three points take six frames: one
        // to hover, one to press, three to move and one to release. The list must not be empty.
        PointAt(points.front());
        Engine::VirtualInput::Press(Engine::MouseButtonId::Left);
        Frame();
        for (const Engine::Vector2 point : points) {
            PointAt(point);
        }
        Engine::VirtualInput::Release(Engine::MouseButtonId::Left);
        Frame();
    }
    void Stroke(std::initializer_list<Vector3> points) const {
        std::vector<Engine::Vector2> screen;
        // The points are projected before the drag starts, so the path stays fixed on the screen
        // whatever the drag does to the scene.
        for (const Vector3 point : points) {
            screen.push_back(ScreenOf(point));
        }
        Drag(screen);
    }
    // A point on the building's side that faces the camera, at a share of its height.
    Vector3 OnBuilding(const City::BuildingRecord& record, float heightShare) const {
        // The building must be standing in the grid, because the result of the lookup is used
        // without a check. The point is centred in x and lies 0.01 inside the face with the
        // smallest z. For a box from y 0 to y 2, a share of 0.05 gives a height of 0.1.
        const City::Building* building = Grid().FindBuilding(record.id);
        const Engine::Bounds box = building->GetComponent<City::MeshBoundsHelper>()->GetColliderBounds();
        return {box.center.x, box.min().y + box.size().y * heightShare, box.min().z + 0.01f};
    }
    std::shared_ptr<City::BuildingRecord> PickAndPlace(Vector3 cell) const {
        City::SelectorChoice choice = Grid().CreateSelectorById(Engine::Guid::NewGuid(), "meadow", "");
        // The position is left at zero, because the click that follows decides where the building
        // goes. The caller gets the same shared record that the controller was given, and its id
        // finds the building later.
        auto record = std::make_shared<City::BuildingRecord>(Vector3{}, Engine::Quaternion::identity,
                                                             std::move(choice.selector), choice.definitionId);
        scene.controller->BeginPlacement(record);
        ClickAt(cell);
        PointAway();
        return record;
    }
    // A stroke of one point: hover, press, a move to the same spot, release.
    void ClickAt(Vector3 world) const { Stroke({world}); }
    // Leaves the tool under the pointer (a corner of the sky), so the next mode's tool starts afresh.
    static void PointAway() {
        PointAt(Engine::Vector2{2.f, 2.f});
        Frame();
    }
    void SetMode(int mode) const {
        // The pointer leaves while the old mode is still active, so the old tool sees it go before
        // the mode changes.
        PointAway();
        scene.controller->SetEditMode(mode);
    }

    std::filesystem::path folder;
    std::string previousRoot;
    std::unique_ptr<Engine::Window> window; // for a scene drawn with a real device
    // Declared after the window so that, even without TearDown, it would be destroyed first.
    std::unique_ptr<Engine::RenderDevice> device;
    GameScene scene;
};

// A cell keeps its taken markers in the order they were taken; a stroke undone and redone may take them
// in another order, which is the same painting.
std::vector<std::tuple<float, float, float>> TakenMarkers(const Value& cell) {
    std::vector<std::tuple<float, float, float>> taken;
    for (const auto& p : City::CellSaveData::FromValue(cell).positions) {
        taken.emplace_back(p.x, p.y, p.z);
    }
    // Tuples sort by x, then y, then z. Duplicates are kept, so a marker taken twice still differs
    // from one taken once.
    std::sort(taken.begin(), taken.end());
    return taken;
}

// The city's save entry, section by section and entry by entry, so a difference names its record.
void ExpectSameCity(const Value& expected, const Value& actual) {
    for (const char* section : {City::WorldGrid::CellsKey, City::WorldGrid::BuildingsKey, City::WorldGrid::PartsKey}) {
        SCOPED_TRACE(section);
        const Value& a = expected.AsDictionary().At(section);
        const Value& b = actual.AsDictionary().At(section);
        // The cells are saved as a list and compared by position; the other sections are
        // dictionaries and compared by id. The kind is taken from the expected side, and the
        // actual side is read in the same way.
        if (a.kind() == Engine::ValueKind::List) {
            ASSERT_EQ(a.AsList().size(), b.AsList().size());
            for (size_t i = 0; i < a.AsList().size(); ++i) {
                EXPECT_EQ(TakenMarkers(a.AsList()[i]), TakenMarkers(b.AsList()[i])) << "cell " << i;
            }
            continue;
        }
        // With equal sizes, finding each expected id on the other side proves that there are no
        // extra ones. Two records against two, one with a different id, pass this line and then
        // fail as missing below.
        ASSERT_EQ(a.AsDictionary().size(), b.AsDictionary().size());
        for (const auto& [id, record] : a.AsDictionary()) {
            SCOPED_TRACE(id);
            const Value* other = b.AsDictionary().Find(id);
            // A failed ASSERT leaves this helper but not the test that called it, so the caller
            // goes on to its next step.
            ASSERT_NE(other, nullptr) << "missing";
            EXPECT_EQ(record, *other);
        }
    }
}

TEST_F(GameSceneTest, OpensOnTheGridWithTheSessionPlayingAndEditingOnThePointerStack) {
    EXPECT_EQ(Scene().Resolve<App::GameSessionFlow>().CurrentStateName(), "PlayLoop");
    ASSERT_TRUE(Grid().initialized());
    // One child object per cell, which makes 144 for the grid of 12 by 12.
    EXPECT_EQ(Grid().references().cellParent->childCount(), static_cast<size_t>(GridSize.x * GridSize.y));
    EXPECT_EQ(Project().Resolve<Editing::PointerInteractionController>().Current(), scene.controller.get())
        << "the session put the controller at the bottom of the pointer stack";

    // One instance each, whichever way it is asked for.
    EXPECT_EQ(&Scene().Resolve<City::WorldGrid>(), scene.grid.get());
    EXPECT_EQ(&Scene().Resolve<City::SkyLinkManager>(), scene.world->GetComponent<City::SkyLinkManager>());
    EXPECT_EQ(&Scene().Resolve<Editing::InteractionController>(), scene.controller.get());
    EXPECT_EQ(&scene.controller->CameraInUse()->gameObject(), &scene.camera->gameObject());

    auto& pool = Scene().Resolve<Camera::NoiseWobbleMarkerPool>();
    EXPECT_EQ(pool.NumInactive(), City::WorldInstaller::MarkerPoolSize);
    EXPECT_EQ(pool.NumActive(), 0);
}

TEST_F(GameSceneTest, TheCameraLooksDownAtTheWholeMap) {
    const Engine::Camera& camera = *scene.camera;
    // The middle of cells 0 to 11 is 5.5 and not 6, hence the subtraction of one.
    const Vector3 centre = camera.WorldToScreenPoint({(GridSize.x - 1) / 2, 0, (GridSize.y - 1) / 2});
    EXPECT_NEAR(centre.x, camera.pixelWidth() / 2.f, 1.f);
    EXPECT_NEAR(centre.y, camera.pixelHeight() / 2.f, 1.f);
    // For a direction of length one, a y below -0.5 means looking more than 30 degrees below the
    // horizon.
    EXPECT_LT(camera.transform().forward().y, -0.5f) << "from above, at an angle";
    // The outer edges of the corner cells, half a cell beyond their centres: -0.5 and 11.5.
    for (const Vector3 corner :
         {Vector3{-0.5f, 0, -0.5f}, Vector3{GridSize.x - 0.5f, 0, -0.5f}, Vector3{-0.5f, 0, GridSize.y - 0.5f},
          Vector3{GridSize.x - 0.5f, 0, GridSize.y - 0.5f}}) {
        // Folds both coordinates into one number that differs for the four corners; x 11.5 with z
        // -0.5 reads 1149.5.
        SCOPED_TRACE(corner.x * 100 + corner.z);
        const Vector3 screen = camera.WorldToScreenPoint(corner);
        EXPECT_GT(screen.z, 0.f) << "in front of the camera";
        EXPECT_GE(screen.x, 0.f);
        EXPECT_LE(screen.x, static_cast<float>(camera.pixelWidth()));
        EXPECT_GE(screen.y, 0.f);
        EXPECT_LE(screen.y, static_cast<float>(camera.pixelHeight()));
    }
}

TEST_F(GameSceneTest, TheUndoAndRedoKeysStepThroughTheScenesHistory) {
    // Both snapshots come from the running grid, so undo and redo are held against what the city
    // really was and not against a count alone.
    const Value empty = Grid().CaptureState();
    Place({3, 0, 3});
    Frame();
    const Value placed = Grid().CaptureState();
    ASSERT_EQ(Grid().buildings().Count(), 1);

    Chord({Engine::Key::LeftCtrl, Engine::Key::Z});
    EXPECT_EQ(Grid().buildings().Count(), 0);
    ExpectSameCity(empty, Grid().CaptureState());

    Chord({Engine::Key::LeftCtrl, Engine::Key::Y});
    EXPECT_EQ(Grid().buildings().Count(), 1);
    ExpectSameCity(placed, Grid().CaptureState());
}

// A cue the bank does not hold plays nothing: every sound the editing tools play by default has to be one
// of the game's cues.
TEST(GameSceneCues, TheEditingToolsPlayCuesTheCueBankHolds) {
    // The list is kept by hand, so a tool with a new default cue has to be added here to be
    // covered. The looks and settings are default-constructed on the spot, which is why this test
    // needs no scene.
    const std::vector<std::pair<const char*, std::string>> played{
        {"move handle", Editing::MoveHandleTool::DefaultCue},
        {"height handle", Editing::HeightTool::DefaultCue},
        {"rotation", Editing::RotateTool::DefaultCue},
        {"placement marker", Editing::PlacementMarkerTool::DefaultCue},
        {"brush stroke", Editing::BrushLook{}.cue},
        {"piece placed", Editing::SurfacePieceTool::Settings{}.placedCue},
        {"piece cycled", Editing::SurfacePieceTool::Settings{}.cycledCue},
        {"variant placed", Editing::VariantPreviewTool::Settings{}.placedCue},
        {"variant cycled", Editing::VariantPreviewTool::Settings{}.cycledCue},
    };
    for (const auto& [what, cue] : played) {
        SCOPED_TRACE(what);
        EXPECT_NE(std::find(AudioContent::Cues.begin(), AudioContent::Cues.end(), cue), AudioContent::Cues.end())
            << cue;
    }
}

} // namespace
} // namespace Ostrane::Kavi7::Assets

namespace Ostrane::Kavi7::Assets {
namespace {

// The player edits the city through the scene's own tools, one step at a time; then undoes every step
// and redoes every step. After each undo the city is the city before that step, after each redo the
// city after it, record by record.
TEST_F(GameSceneTest, EveryEditUndoesAndRedoesToTheSameCity) {
    scene.controller->SetSnapEnabled(true);
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // Filled in by the first two steps and used by the later ones, so the order of the steps
    // matters. They live outside the lambdas because these capture by reference and run further
    // down.
    std::shared_ptr<City::BuildingRecord> edited;
    std::shared_ptr<City::BuildingRecord> removed;
    // Offsets in screen pixels, added to points that have already been projected.
    const Engine::Vector2 up{0.f, 120.f};
    const Engine::Vector2 right{160.f, 0.f};
    const std::vector<Step> steps = {
        {"place a building",
         [&] {
             edited = PickAndPlace({4, 0, 4});
         }},
        {"place another",
         [&] {
             removed = PickAndPlace({8, 0, 3});
         }},
        {"move",
         [&] {
             // Where the building is grabbed chooses the edit: low on its side moves it, close to
             // the top raises it, and a little above the middle turns it. This stroke then leads
             // over the ground from z 4 to z 6.
             Stroke({OnBuilding(*edited, 0.05f), {4, 0, 5}, {4, 0, 6}});
             PointAway();
         }},
        {"raise",
         [&] {
             // Projected anew when the step runs, because the building no longer stands where it
             // was placed. The drag then goes up by 60 and 120 pixels.
             const Engine::Vector2 top = ScreenOf(OnBuilding(*edited, 0.99f));
             Drag({top, top + up * 0.5f, top + up});
             PointAway();
         }},
        {"rotate",
         [&] {
             // Snapping is off for the turn alone and is switched on again for the steps that
             // follow.
             scene.controller->SetSnapEnabled(false);
             const Engine::Vector2 side = ScreenOf(OnBuilding(*edited, 0.6f));
             Drag({side, side + right * 0.5f, side + right});
             PointAway();
             scene.controller->SetSnapEnabled(true);
         }},
        {"remove",
         [&] {
             // In this mode a click on a building removes it, and a stroke over painted ground
             // erases. The second building is used up here, so that the first keeps its move,
             // height and turn until the undo pass.
             SetMode(Editing::EditMode::Parts);
             ClickAt(OnBuilding(*removed, 0.5f));
         }},
        {"paint",
         [&] {
             SetMode(Editing::EditMode::Mode1);
             Stroke({{7, 0, 7}, {7.5f, 0, 7.5f}, {8, 0, 8}});
         }},
        {"erase",
         [&] {
             SetMode(Editing::EditMode::Parts);
             // Retraces the first two of the three painted points. It has to come after the
             // painting, or there would be nothing to erase and no new command.
             Stroke({{7, 0, 7}, {7.5f, 0, 7.5f}});
         }},
        {"place a piece",
         [&] {
             SetMode(Editing::EditMode::Mode3);
             scene.controller->SetSelectedItem(Grid().catalog().GetItem("bench"));
             ClickAt({2, 0, 8});
         }},
        {"place a variant",
         [&] {
             SetMode(Editing::EditMode::Mode4);
             ClickAt({9, 0, 9});
         }},
    };
    // Starts with the untouched city, so entry i is the city before step i and entry i + 1 the
    // city after it. Ten steps give eleven snapshots.
    std::vector<Value> cities{Grid().CaptureState()};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = History().UndoCount();
        step.act();
        // An ASSERT, because the loops below match one key press to one step. A step that recorded
        // two commands or none would shift the later comparisons.
        ASSERT_EQ(History().UndoCount(), before + 1) << "one command per step";
        Value after = Grid().CaptureState();
        // Without this check, a step that recorded a command but changed nothing would pass the
        // undo and redo comparisons unnoticed.
        EXPECT_NE(after, cities.back()) << "the step changed the city";
        cities.push_back(std::move(after));
    }
    SetMode(Editing::EditMode::Build);
    // Counts down with i one above the step's index, since an unsigned index cannot go below zero
    // to end the loop. The first undo takes back step 9 and expects snapshot 9; the last takes
    // back step 0 and expects the untouched city.
    for (size_t i = steps.size(); i > 0; --i) {
        SCOPED_TRACE(std::string("undo ") + steps[i - 1].name);
        Chord({Engine::Key::LeftCtrl, Engine::Key::Z});
        ExpectSameCity(cities[i - 1], Grid().CaptureState());
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(std::string("redo ") + steps[i].name);
        Chord({Engine::Key::LeftCtrl, Engine::Key::Y});
        // Redoing step 0 must give snapshot 1, and redoing step 9 the last one.
        ExpectSameCity(cities[i + 1], Grid().CaptureState());
    }
}

} // namespace
} // namespace Ostrane::Kavi7::Assets

namespace Ostrane::Kavi7::Assets {
namespace {

// The well's name plate, edited the way the player edits it: the part's primary action opens the
// scene's text-entry dialog, typing previews the plate, and the dialog's buttons confirm or cancel.
TEST_F(GameSceneTest, ANamePlateEditThroughTheDialogReachesThePartAndUndoes) {
    // The well is placed by a command of its own, so the history has an entry that a stray undo
    // could take back while the dialog is open.
    auto record = std::make_shared<City::PlacedItemRecord>(Vector3{5.f, 0.f, 5.f}, Engine::Quaternion::identity,
                                                           Grid().catalog().GetItem("well"));
    History().Execute(Scene().Resolve<Editing::PlacePartCommand::Factory>().Create(record));
    Frame();
    // A plain pointer to the placed part, good as long as the part stays in the grid. The undo
    // near the end takes back the text and not the placement, so the part outlives the test body.
    City::BuildingPart* part = Grid().parts().At(record->id).get();
    ASSERT_NE(part, nullptr);
    City::TextOption* option = part->GetComponentInChildren<City::TextOption>();
    ASSERT_NE(option, nullptr) << "the well carries its name plate";
    // A reference to the live label, so the later checks read its current text. The label adds
    // "Well: " in front, while the record stores the bare name.
    const Engine::Text& plate = *option->settings().label;
    ASSERT_EQ(plate.text(), "Well: Town well");
    auto& dialogs = Scene().Resolve<Screens::CanvasTextEntryDialogs>();
    // Reads the record and not the label, because a preview may change the label without being
    // stored. The text "(none)" tells a missing choice from an empty one.
    auto stored = [&] {
        const Value* text = record->choices.Find(City::TextOption::ChoiceKey());
        return text != nullptr ? text->AsString() : std::string("(none)");
    };
    const int before = History().UndoCount();
    // The ASSERT returns from this lambda alone, so after a missing button the test carries on
    // without the click.
    auto click = [](Engine::Button* button) {
        ASSERT_NE(button, nullptr);
        Engine::PointerEventData left;
        button->OnPointerClick(left);
    };
    // Checks with EXPECT because an ASSERT cannot be used in a lambda that returns a value. An id
    // of 0 stands for no open dialog.
    auto open = [&] {
        part->PrimaryActionRequested.Invoke();
        const int id = dialogs.newest();
        EXPECT_NE(id, 0) << "the primary action opened a dialog";
        EXPECT_EQ(dialogs.EnteredText(id), option->value()) << "on the plate's current text";
        return id;
    };

    int dialog = open();
    ASSERT_NE(dialogs.Input(dialog), nullptr);
    auto& windows = Scene().Resolve<Editing::PointerInteractionController>();
    Frame();
    EXPECT_NE(windows.Current(), scene.controller.get()) << "the dialog holds the pointer and keys";
    // The newest step is the placing of the well, so an undo that got through would lower the
    // count and remove the part. Both are checked.
    Chord({Engine::Key::LeftCtrl, Engine::Key::Z});
    EXPECT_EQ(History().UndoCount(), before) << "the undo key does not reach the city under a dialog";
    EXPECT_NE(Grid().parts().At(record->id).get(), nullptr);
    dialogs.Input(dialog)->SetText("Old <b>mill</b>");
    // The tags arrive in the label's text as typed, neither removed nor escaped.
    EXPECT_EQ(plate.text(), "Well: Old <b>mill</b>") << "typing previews the plate";
    // Button 1 cancels and button 0 confirms.
    click(dialogs.ButtonAt(dialog, 1));
    Frame();
    EXPECT_EQ(dialogs.Input(dialog), nullptr) << "cancel closed the dialog";
    EXPECT_EQ(plate.text(), "Well: Town well");
    // Cancelling has to leave the stored choice alone as well as put the label back.
    EXPECT_EQ(stored(), "Town well");
    EXPECT_EQ(History().UndoCount(), before) << "a cancelled edit is no step";
    EXPECT_EQ(windows.Current(), scene.controller.get()) << "editing has the pointer again";

    dialog = open();
    dialogs.Input(dialog)->SetText("Old mill");
    click(dialogs.ButtonAt(dialog, 0));
    Frame();
    EXPECT_EQ(dialogs.newest(), 0) << "confirm closed the dialog";
    EXPECT_EQ(plate.text(), "Well: Old mill");
    EXPECT_EQ(stored(), "Old mill");
    // Typing and confirming together make one step, so the single undo below goes straight back to
    // the old name.
    EXPECT_EQ(History().UndoCount(), before + 1);
    Frame(); // editing enables its keys again the frame after the dialog leaves the stack

    Chord({Engine::Key::LeftCtrl, Engine::Key::Z});
    EXPECT_EQ(plate.text(), "Well: Town well");
    EXPECT_EQ(stored(), "Town well");
    Chord({Engine::Key::LeftCtrl, Engine::Key::Y});
    EXPECT_EQ(plate.text(), "Well: Old mill");
}

} // namespace
} // namespace Ostrane::Kavi7::Assets

namespace Ostrane::Kavi7::Assets {
namespace {

int CountOnLayer(const Engine::Transform& root, int layer) {
    int count = root.gameObject().layer() == layer ? 1 : 0;
    // Children are searched whatever the layer of their parent, so an object left on the layer
    // deep inside a tree is still counted.
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        count += CountOnLayer(root.GetChild(i), layer);
    }
    return count;
}

int ObjectsOnPreviewLayer() {
    int count = 0;
    // Starts from the root objects of the active scene, so a staged model counts wherever it hangs
    // in that scene.
    for (Engine::GameObject* root : Engine::SceneRegistry::ActiveScene().GetRootGameObjects()) {
        count += CountOnLayer(root->transform(), City::CameraPreviewRenderer::PreviewLayer);
    }
    return count;
}

// The items whose build menu picture is drawn from their model (no icon of their own).
std::vector<std::shared_ptr<City::ItemDefinition>> DrawnItems(const City::PrefabCatalog& catalog) {
    std::vector<std::shared_ptr<City::ItemDefinition>> drawn;
    for (const auto& [key, item] : catalog.itemDefinitions()) {
        // The catalog's entry for the empty item has no model to draw, and an item with an icon
        // path shows that icon instead.
        if (key != City::PrefabCatalog::EmptyItemKey && item->iconPath.empty()) {
            drawn.push_back(item);
        }
    }
    return drawn;
}

// Without a graphics device the pictures are blank, of the picture size, and making them leaves nothing
// of the staged models behind; the preview camera stays off, so it never draws the city.
TEST_F(GameSceneTest, ItemPicturesAreSafeWithoutAGraphicsDevice) {
    ASSERT_NE(scene.previewCamera.get(), nullptr);
    EXPECT_FALSE(scene.previewCamera->enabled());
    const auto drawn = DrawnItems(Grid().catalog());
    // Without this, an empty list would let the loop below pass without checking a picture.
    ASSERT_FALSE(drawn.empty());
    for (const auto& item : drawn) {
        SCOPED_TRACE(item->identifier);
        ASSERT_NE(item->preview, nullptr);
        const Engine::Texture2D& picture = *item->preview->texture();
        EXPECT_EQ(picture.width(), City::PreviewSettings::Size);
        EXPECT_EQ(picture.height(), City::PreviewSettings::Size);
        const auto pixels = picture.GetPixels32();
        // An alpha of 0 throughout is what blank means here. The size checks above matter too,
        // since all_of also holds for a picture without pixels.
        EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](Engine::Color32 p) { return p.a == 0; }));
    }
    EXPECT_EQ(ObjectsOnPreviewLayer(), 0);
    // Compared again after the pictures exist, to show that making them did not put the preview
    // camera in place of the scene's own.
    EXPECT_EQ(&scene.controller->CameraInUse()->gameObject(), &scene.camera->gameObject());
}

// The same scene drawn by a real device: each picture shows its model on a clear background.
class GameSceneGlTest : public GameSceneTest {
protected:
    std::unique_ptr<Engine::RenderDevice> BootDevice() override {
        // The final 0 keeps a driver already chosen in the environment. The variable is set before
        // the window is created, because Mesa reads it when the GL context is set up.
        setenv("GALLIUM_DRIVER", "softpipe", 0); // as the engine's GL tests, for the sanitizers
        Engine::WindowOptions options;
        options.width = 64;
        options.height = 64;
        // Hidden and just 64 by 64 pixels, since the window is there to supply a GL context and
        // the pictures have a size of their own.
        options.hidden = true;
        options.vsync = false;
        // Kept in the fixture, as the context must live until TearDown has released the device.
        window = Engine::Window::Create(options);
        return Engine::RenderDevice::Boot(Engine::RenderBackend::OpenGL);
    }
};

TEST_F(GameSceneGlTest, ItemPicturesShowTheirModels) {
    const auto drawn = DrawnItems(Grid().catalog());
    ASSERT_FALSE(drawn.empty());
    for (const auto& item : drawn) {
        SCOPED_TRACE(item->identifier);
        ASSERT_NE(item->preview, nullptr);
        const auto pixels = item->preview->texture()->GetPixels32();
        // Counts pixels that are nearly opaque, above 200 of 255, so faint edges do not help. One
        // in fifty must be covered: a picture of 100 by 100 would need more than 200 of them.
        const auto opaque = std::count_if(pixels.begin(), pixels.end(), [](Engine::Color32 p) { return p.a > 200; });
        EXPECT_GT(opaque, static_cast<long>(pixels.size() / 50)) << "the model fills a good part of the picture";
        EXPECT_EQ(pixels.front().a, 0) << "a clear corner";
    }
    EXPECT_EQ(ObjectsOnPreviewLayer(), 0);
}

// A scene with one special building offered at two buildings, and three props around the map.
class GameSceneExtrasTest : public GameSceneTest {
protected:
    GameSceneOptions Options() override {
        // Starts from the base options, so the grid size stays the same and the cells used in the
        // tests lie on the map.
        GameSceneOptions options = GameSceneTest::Options();
        auto lighthouse = std::make_shared<City::OfferDefinition>();
        lighthouse->name = "lighthouse";
        // Lowest and highest are equal, so the drawn threshold is 2 whatever the seed, and the
        // test can name the building that brings the offer.
        lighthouse->lowestCount = 2;
        lighthouse->highestCount = 2;
        lighthouse->cellStyleId = "meadow";
        offer = lighthouse;
        options.offers.definitions = {lighthouse};
        // The entry and its button sit on the same object and the reference is set here by hand,
        // as no scene data does it for this small prefab.
        options.offers.entryPrefab = std::make_shared<Engine::Prefab>("Offer Entry", [](Engine::GameObject& root) {
            auto* entry = root.AddComponent<City::OfferEntry>();
            entry->button = Engine::Ref<Engine::Button>(root.AddComponent<Engine::Button>());
        });
        City::PropEntry rock;
        // An empty object is enough, because the test looks at number and position and not at
        // shape.
        rock.prefab = std::make_shared<Engine::Prefab>("Rock", [](Engine::GameObject&) {});
        options.props.entries = {rock};
        // The count is fixed at 3 in the same way as the offer's threshold, and the scales at 1.
        // The radius stays a real range, which the scattering test checks with the same 20 and 30.
        options.props.lowestCount = 3;
        options.props.countLimit = 3;
        options.props.radiusRange = {20.f, 30.f};
        options.props.verticalScaleRange = {1.f, 1.f};
        options.props.firstHorizontalScaleRange = {1.f, 1.f};
        options.props.secondHorizontalScaleRange = {1.f, 1.f};
        return options;
    }

    // Set by Options during SetUp, so it is ready when a test body starts. It refers to the same
    // definition that the scene was given.
    std::shared_ptr<const City::OfferDefinition> offer;
};

TEST_F(GameSceneExtrasTest, OffersFollowTheCityAndAnAcceptedOfferGoesToThePlacementTool) {
    auto& picker = Scene().Resolve<City::SeededDefinitionPicker>();
    EXPECT_EQ(picker.gameObject().name(), App::OfferInstaller::ObjectName);
    EXPECT_EQ(picker.transform().parent(), &scene.context->transform()) << "its own object, under the scene's root";
    auto& popups = Scene().Resolve<Screens::StandInNotificationPopups>();

    // The picker started before the session named the world; it drew from the world's key.
    Place({2, 0, 2});
    ASSERT_EQ(picker.thresholds().size(), 1u);
    // The second member of the pair is the building count at which the offer appears.
    EXPECT_EQ(picker.thresholds()[0].second, 2);
    EXPECT_TRUE(picker.entries().empty());
    Place({5, 0, 5});
    ASSERT_EQ(picker.entries().size(), 1u) << "offered at the second building";
    // Takes the second building back, so the count falls from 2 to 1 and below the threshold.
    Chord({Engine::Key::LeftCtrl, Engine::Key::Z});
    EXPECT_TRUE(picker.entries().empty()) << "withdrawn when the count drops";
    EXPECT_EQ(popups.shown(), std::vector<std::string>{City::SeededDefinitionPicker::WithdrawnMessage})
        << "the withdrawal's message reached the scene's popups";
    Scene().Resolve<Engine::SignalBus>().Fire(App::PhotoPlaybackStartedSignal{});
    EXPECT_TRUE(popups.shown().empty()) << "photo playback clears the popups";

    // The offer has just been withdrawn and has no entry to click, so the definition is handed to
    // the picker directly. The click then places it as it would an ordinary building.
    picker.PlaceDefinition(*offer);
    ClickAt({8, 0, 8});
    PointAway();
    ASSERT_EQ(Grid().buildings().Count(), 2);
    // One step for the first building and one for this placement; the second building was undone
    // and no longer counts.
    EXPECT_EQ(History().UndoCount(), 2) << "the placement is an undoable step";

    auto& session = Scene().Resolve<App::GameSessionFlow>();
    ASSERT_FALSE(session.IsPaused());
    picker.OpenPauseMenu();
    EXPECT_TRUE(session.IsPaused());
    session.SetPaused(false, false); // the game's clock is the process's
}

TEST_F(GameSceneExtrasTest, TheSessionScattersTheSceneryOnce) {
    const auto& props = Scene().Resolve<City::PropScatterer>().props();
    ASSERT_EQ(props.size(), 3u);
    for (const auto& prop : props) {
        ASSERT_NE(prop.get(), nullptr);
        const Vector3 at = prop->transform().position();
        // Measured on the ground from the world's origin and not from the middle of the map; the
        // height is left out. The 0.01 allows for rounding at both ends of the range.
        const float distance = std::sqrt(at.x * at.x + at.z * at.z);
        EXPECT_GE(distance, 20.f - 0.01f);
        EXPECT_LE(distance, 30.f + 0.01f);
    }
}

} // namespace
} // namespace Ostrane::Kavi7::Assets
