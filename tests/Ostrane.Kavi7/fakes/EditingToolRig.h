#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/app/PlayStatistics.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/EditingInstaller.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "Ostrane.Kavi7/editing/WorldGridEditing.h"
#include "engine/di/DiContainer.h"
#include "engine/input/VirtualInput.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"
#include "tests/Ostrane.Kavi7/fakes/EditingFakes.h"
#include "tests/Ostrane.Kavi7/fakes/FakeCityEditor.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace Ostrane::Kavi7::Fakes {

// Remembers every cue asked for.
class RecordingCues final : public App::IAudioCuePlayer {
public:
    void PlayOneShot(std::string_view cue) override { cues.emplace_back(cue); }
    void SetTrack(Engine::Object*) override {}
    std::vector<std::string> cues;
};

// The editing scene around one tool, without the pointer rays: a world grid over fixture content (8 × 8
// cells), the scene's command factories and history over it (or over a logging city, when a test asks
// for one), and an interaction controller that only lends its input actions (primary = left button,
// secondary = right button, modifier = left shift, auxiliary = left alt). Tests script the devices,
// step a frame, then hand the tool the frame's hits themselves.
class EditingToolTest : public EditingInputTest {
protected:
    void SetUp() override {
        EditingInputTest::SetUp();
        device = Engine::RenderDevice::Boot(Engine::RenderBackend::Null);
        city.emplace("editing-tools");
        city->Start("editing-tools");
        adapter = std::make_unique<Editing::WorldGridEditing>(*city->grid);
        container.BindInstance<App::ISaveService>(save);
        container.BindInstance<App::IStatsTracker>(stats);
        if (loggingCity) {
            container.BindInstance<Editing::ICityEditor>(logged);
        } else {
            container.BindInstance<Editing::ICityEditor>(*adapter);
        }
        Editing::InstallEditingBindings(container);
        container.Start();
        history = &container.Resolve<Editing::CommandHistory>();

        Editing::InputReferences references;
        for (auto [slot, path] : {std::pair{&references.primaryAction, "<Mouse>/leftButton"},
                                  std::pair{&references.secondaryAction, "<Mouse>/rightButton"},
                                  std::pair{&references.modifierAction, "<Keyboard>/leftShift"},
                                  std::pair{&references.auxiliaryAction, "<Keyboard>/leftAlt"}}) {
            Engine::InputAction& action = Button(path);
            action.Enable();
            *slot = Engine::InputActionReference(&action);
        }
        // Awake but disabled: it only answers for its actions, history, snap flag and selections.
        Engine::GameObject& owner = *Engine::GameObject::Create("Editing");
        owner.SetActive(false);
        controller = owner.AddComponent<Editing::InteractionController>();
        controller->SetEnabled(false);
        controller->references = references;
        controller->Setup(Editing::InteractionServices{nullptr, nullptr, nullptr, nullptr, history, {}});
        owner.SetActive(true);
    }
    void TearDown() override {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
        city.reset();
        device.reset();
        EditingInputTest::TearDown();
    }

    // A hit on the ground at the point, straight down.
    [[nodiscard]] Editing::PointerHit Ground(Engine::Vector3 point) const {
        return Editing::PointerHit(city->world, point, Engine::Vector3::up, false);
    }
    [[nodiscard]] Engine::Vector3 CellCentre(int i, int j) const { return city->Cell(i, j).position(); }

    // Every cell's brushed positions, column by column: what the brushes change on the ground.
    [[nodiscard]] std::vector<std::vector<Engine::Vector3>> GroundState() const {
        std::vector<std::vector<Engine::Vector3>> state;
        auto& cells = city->grid->cellGrid();
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j) {
                state.push_back(cells.Get(i, j)->data().positions);
            }
        }
        return state;
    }

    static void Press(Engine::MouseButtonId button) { Engine::VirtualInput::Press(button); }
    static void Release(Engine::MouseButtonId button) { Engine::VirtualInput::Release(button); }

    std::unique_ptr<Engine::RenderDevice> device;
    bool loggingCity = false; // set before SetUp: commands reach `logged` instead of the grid
    std::optional<CityRig> city;
    std::unique_ptr<Editing::WorldGridEditing> adapter;
    FakeCityEditor logged;
    FakeSaveService save;
    App::PlayStatistics stats{save.profile};
    RecordingCues cues;
    Engine::SignalBus bus;
    Engine::DiContainer container;
    Editing::CommandHistory* history = nullptr;
    Editing::InteractionController* controller = nullptr;
};

} // namespace Ostrane::Kavi7::Fakes
