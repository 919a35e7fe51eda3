// The road of one edit through the real services: the shipped input actions, the pointer stack, the
// interaction controller, the history and the command factories from the scene's bindings, the play
// statistics and the world grid with its registry. The placement tool and the session's composition
// of these are not built yet; a small placement tool stands in for the first.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/PlayStatistics.h"
#include "Ostrane.Kavi7/editing/BuildingCommands.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/EditingInstaller.h"
#include "Ostrane.Kavi7/editing/GameInputActions.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "Ostrane.Kavi7/editing/PointerInteractionController.h"
#include "Ostrane.Kavi7/editing/WorldGridEditing.h"
#include "Ostrane.Kavi7/screens/IToolbarPointer.h"
#include "Ostrane.Kavi7/screens/IWindowHost.h"
#include "engine/di/DiContainer.h"
#include "engine/input/Key.h"
#include "engine/math/Quaternion.h"
#include "engine/render/RenderDevice.h"
#include "engine/resources/Resources.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"
#include "tests/Ostrane.Kavi7/fakes/EditingFakes.h"
#include "tests/Ostrane.Kavi7/fakes/FakeCityEditor.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace Ostrane::Kavi7::Editing {
namespace {

// Places a building on the ground where the primary action is pressed, as the placement tool does.
class StandInPlacementTool final : public IHoverTarget {
public:
    StandInPlacementTool(InteractionController& controller, PlaceBuildingCommand::Factory& factory, Fakes::CityRig& rig)
        : controller(controller), factory(factory), rig(rig) {}
    void OnEnter(IHoverTarget*) override {}
    void OnExit(IHoverTarget*) override {}
    void OnPointer(PointerHit, PointerHit masked) override {
        if (masked.gameObject() != nullptr && controller.PrimaryAction()->WasPressedThisFrame()) {
            placed = rig.NewBuilding("meadow", masked.roundedPoint);
            controller.History()->Execute(factory.Create(placed));
        }
    }
    Ostran::Core::CursorKind GetCursor() override { return Ostran::Core::CursorKind::Select; }
    bool WantsCellHighlight() override { return true; }
    Engine::Vector3 Position() override { return {}; }
    bool CanRelease() override { return true; }

    InteractionController& controller;
    PlaceBuildingCommand::Factory& factory;
    Fakes::CityRig& rig;
    std::shared_ptr<City::BuildingRecord> placed;
};

class EditingSceneTest : public Fakes::EditingInputTest {
protected:
    void SetUp() override {
        EditingInputTest::SetUp();
        previousRoot = Engine::Resources::root();
        Engine::Resources::SetRoot(KAVI7_SOURCE_DIR "/assets/Resources");
        device = Engine::RenderDevice::Boot(Engine::RenderBackend::Null);
        input = std::make_unique<GameInputActions>();
        rig = std::make_unique<Fakes::CityRig>("editing-scene", 8, 8);
        rig->Start();
        city = std::make_unique<WorldGridEditing>(*rig->grid);

        pointerConfig.pointerPositionAction = Engine::InputActionReference(&input->Pointer().Point());
        pointerConfig.interactableAction = Engine::InputActionReference(&input->Pointer().Interact());
        pointerConfig.windowServiceAction = Engine::InputActionReference(&input->Pointer().Menu());
        pointerConfig.saveServiceAction = Engine::InputActionReference(&input->Pointer().QuickSave());
        pointerConfig.showCursor = [](const Engine::Texture2D*) {};
        container.BindInstance(pointerConfig);
        container.BindInstance<Screens::IWindowHost>(windows);
        container.BindInstance<App::IApplicationService>(application);
        container.BindInterfacesAndSelfTo<PointerInteractionController, IWindowStack>().AsSingle();
        container.BindInstance<App::ISaveService>(save);
        container.BindInstance<App::IStatsTracker>(stats);
        container.BindInstance<ICityEditor>(*city);
        InstallEditingBindings(container);
        container.Start();

        Engine::GameObject& cameraObject = *Engine::GameObject::Create("Camera");
        cameraObject.transform().SetPositionAndRotation({3.5f, 20, 3.5f}, Engine::Quaternion::Euler(90, 0, 0));
        auto* camera = cameraObject.AddComponent<Engine::Camera>();
        Engine::GameObject& owner = *Engine::GameObject::Create("Editing");
        owner.SetActive(false);
        controller = owner.AddComponent<InteractionController>();
        placement = std::make_unique<StandInPlacementTool>(*controller,
                                                           container.Resolve<PlaceBuildingCommand::Factory>(), *rig);
        InputReferences& refs = controller->references;
        refs.primaryAction = Engine::InputActionReference(&input->Editing().Primary());
        refs.undoAction = Engine::InputActionReference(&input->Editing().Undo());
        refs.redoAction = Engine::InputActionReference(&input->Editing().Redo());
        refs.snapModifierAction = Engine::InputActionReference(&input->Editing().SnapModifier());
        refs.idleTool = &idle;
        refs.noTargetTool = &idle;
        refs.groundTool = placement.get();
        refs.buildingTool = &buildingTool;
        history = &container.Resolve<CommandHistory>();
        controller->Setup(InteractionServices{&toolbar, nullptr, city.get(), &container.Resolve<IWindowStack>(),
                                              history, Engine::Ref<Engine::Camera>(camera)});
        owner.SetActive(true);
        controller->Initialize();
    }
    void TearDown() override {
        container.Dispose();
        placement.reset();
        input.reset();
        city.reset();
        rig.reset();
        Engine::Lifecycle::ResetAll();
        device.reset();
        Engine::Resources::SetRoot(previousRoot);
        EditingInputTest::TearDown();
    }

    // One game frame: the engine's frame, then the application's tickables (the pointer stack).
    void GameFrame() {
        Frame();
        container.tickables().Tick();
    }
    void Chord(std::initializer_list<Engine::Key> keys) {
        for (const Engine::Key key : keys) {
            Engine::VirtualInput::Press(key);
        }
        GameFrame();
        for (const Engine::Key key : keys) {
            Engine::VirtualInput::Release(key);
        }
        GameFrame();
    }

    std::string previousRoot;
    std::unique_ptr<Engine::RenderDevice> device;
    std::unique_ptr<GameInputActions> input;
    std::unique_ptr<Fakes::CityRig> rig;
    std::unique_ptr<WorldGridEditing> city;
    PointerInteractionControllerConfig pointerConfig;
    Screens::StandInWindowHost windows;
    Fakes::FakeApplication application;
    Fakes::FakeSaveService save;
    App::PlayStatistics stats{save.profile};
    Engine::DiContainer container;
    Screens::StandInToolbarPointer toolbar;
    Fakes::FakeTool idle{"idle"};
    Fakes::FakeTool buildingTool{"building"};
    InteractionController* controller = nullptr;
    std::unique_ptr<StandInPlacementTool> placement;
    CommandHistory* history = nullptr;
};

TEST_F(EditingSceneTest, AClickPlacesABuildingUndoRemovesItRedoBringsItBack) {
    Engine::VirtualInput::MoveMouseTo({640, 360});
    GameFrame();
    EXPECT_EQ(controller->ActiveTool(), placement.get());
    EXPECT_EQ(container.Resolve<PointerInteractionController>().AppliedCursor(), Ostran::Core::CursorKind::Select);

    Engine::VirtualInput::Press(Engine::MouseButtonId::Left);
    GameFrame();
    Engine::VirtualInput::Release(Engine::MouseButtonId::Left);
    GameFrame();
    ASSERT_NE(placement->placed, nullptr);
    EXPECT_EQ(rig->grid->buildings().Count(), 1);
    EXPECT_EQ(rig->buildingParent->transform().childCount(), 1u);
    EXPECT_TRUE(save.HasUnsavedChanges());
    EXPECT_EQ(stats.BuildingsPlaced(), 1);
    // The new building is under the pointer now, so the controller hands it to the building tool.
    GameFrame();
    EXPECT_EQ(controller->ActiveTool(), &buildingTool);

    save.unsaved = false; // as after a save
    Chord({Engine::Key::LeftCtrl, Engine::Key::Z});
    EXPECT_EQ(rig->grid->buildings().Count(), 0);
    EXPECT_EQ(history->RedoCount(), 1);
    GameFrame();
    EXPECT_EQ(rig->buildingParent->transform().childCount(), 0u) << "the building object is gone";
    EXPECT_EQ(controller->ActiveTool(), placement.get());

    Chord({Engine::Key::LeftCtrl, Engine::Key::Y});
    ASSERT_EQ(rig->grid->buildings().Count(), 1);
    EXPECT_NE(rig->grid->FindBuilding(placement->placed->id), nullptr) << "the same building came back";
    EXPECT_EQ(history->UndoCount(), 1);
    EXPECT_EQ(stats.BuildingsPlaced(), 1) << "a redo is not a new placement";
    EXPECT_FALSE(save.HasUnsavedChanges()) << "undo and redo alone do not mark the city";
}

TEST_F(EditingSceneTest, ADialogOverTheCityIdlesEditingAndClosingItResumes) {
    Engine::VirtualInput::MoveMouseTo({640, 360});
    GameFrame();
    std::vector<std::string> log;
    Fakes::LoggingInteractable dialog("dialog", log);
    dialog.cursor = Ostran::Core::CursorKind::Grab;
    container.Resolve<IWindowStack>().Push(&dialog);
    EXPECT_TRUE(controller->EditingSuspended());
    GameFrame();
    EXPECT_EQ(controller->ActiveTool(), &idle);
    Engine::VirtualInput::Press(Engine::MouseButtonId::Left);
    GameFrame();
    Engine::VirtualInput::Release(Engine::MouseButtonId::Left);
    GameFrame();
    EXPECT_EQ(rig->grid->buildings().Count(), 0) << "clicks under a dialog do not edit";
    dialog.finished = true;
    GameFrame();
    EXPECT_FALSE(controller->EditingSuspended());
    GameFrame();
    EXPECT_EQ(controller->ActiveTool(), placement.get());
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
