#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Ostran.Core/flow/CoroutineStateMachine.h"
#include "Ostran.Core/flow/StepQueue.h"
#include "Ostran.Core/storage/ISaveable.h"
#include "Ostrane.Kavi7/city/IWorldSession.h"
#include "Ostrane.Kavi7/editing/ISessionControls.h"
#include "engine/core/IDisposable.h"
#include "engine/core/Ref.h"
#include "engine/di/Inject.h"
#include "engine/io/Value.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Prefab.h"
#include "engine/signals/SubscriptionToken.h"

namespace Engine {
class DiContainer;
class GameObject;
class SignalBus;
class VirtualCamera;
} // namespace Engine

namespace Ostrane::Kavi7::Camera {
class IStylePresetService;
}

namespace Ostrane::Kavi7::Screens {
class IOptionsScreen;
class ISessionInfo;
class IToolbar;
} // namespace Ostrane::Kavi7::Screens

namespace Ostrane::Kavi7::Editing {
class IWindowStack;
}

namespace Ostrane::Kavi7::App {

class IApplicationService;
class ISaveService;
class ISessionWorld;

enum class SessionMode : std::int32_t { Play = 0, Menu = 1, View = 2, Reveal = 3 };

// Makes the step that follows an object the world created for the grid, from (object, the settings'
// step value, whether the save service tracks such objects).
using TrackedStepFactory = std::function<std::shared_ptr<Ostran::Core::QueuedStep>(Engine::Ref<Engine::GameObject>,
                                                                                   const Engine::Value&, bool)>;

// The scene's choices for a play session.
struct SessionFlowSettings {
    Engine::Prefab pauseMenu;
    Engine::Value stepValue;
    Engine::Prefab optionsScreen;
    Engine::Prefab viewMode;
    Engine::Ref<Engine::VirtualCamera> introCamera;
    Engine::Vector2 unlockInterval{90.f, 180.f}; // seconds between two unlock offers (min, max)
};

// Runs one play session of the game scene: starts it (saveables, props, world, input, the loaded
// game), keeps its mode, pauses and resumes, offers unlocks at random intervals, advances the queued
// steps while no window is open, and leaves by saving. Each mode is one state of the machine. Main
// thread only.
class GameSessionFlow final : public Ostran::Core::CoroutineStateMachine,
                              public Ostran::Core::ISaveable,
                              public Engine::IInjectable,
                              public Engine::IDisposable,
                              public City::IWorldSession,
                              public Editing::ISessionControls {
public:
    static constexpr std::string_view SaveKey = "session";

    void Inject(Engine::DiContainer& container) override;
    void Start() override;
    // Unregisters the saveables and drops the unlock subscription, so nothing calls a destroyed flow.
    void OnDestroy() override;
    // The same when the scene's container goes first: its signal bus is still there while it disposes.
    void Dispose() override;

    void SetPaused(bool paused, bool openMenu) override;
    void ResumePlayLoop() override { SetState(PlayLoop()); }
    void OpenMenu() { SetState(Menu()); }
    void StartViewMode() { SetState(ViewMode()); }
    void StartReveal() override { SetState(Reveal()); }
    void SaveAndClose();
    void SaveAndLeave();
    void ResetProfileAndLeave();
    void CreateTrackedObject(Engine::Ref<Engine::GameObject> item);
    // The world grid's module slots: the slot's object is tracked.
    void CreateTrackedObject(Engine::Component& slot) override;
    void SetUnsaved(bool flag) override;
    [[nodiscard]] bool CanSave() const;
    [[nodiscard]] bool IsPaused() const;
    void HideToolbar();
    void HideToolbarIfDisallowed();
    // One countdown step of the play loop: offers an unlock when the countdown runs out.
    void TickUnlocks(float seconds);

    [[nodiscard]] SessionMode Mode() const { return mode; }
    // The routines watch the mode; setting it does nothing else.
    void SetMode(SessionMode value) { mode = value; }
    [[nodiscard]] const std::string& SessionName() const { return sessionName; }
    void SetSessionName(std::string name) { sessionName = std::move(name); }
    [[nodiscard]] float UnlockCountdown() const { return unlockCountdown; }
    [[nodiscard]] Ostran::Core::StepQueue<>& Steps() { return steps; }
    // Null outside menu mode.
    [[nodiscard]] Screens::IOptionsScreen* OptionsScreen() const;

    // The states, for the toolbar and the screens that switch them directly.
    [[nodiscard]] Ostran::Core::StateRoutine PlayLoop() { return State(&GameSessionFlow::PlayLoopRoutine, "PlayLoop"); }
    [[nodiscard]] Ostran::Core::StateRoutine Menu() { return State(&GameSessionFlow::MenuRoutine, "Menu"); }
    [[nodiscard]] Ostran::Core::StateRoutine ViewMode() { return State(&GameSessionFlow::ViewModeRoutine, "ViewMode"); }
    [[nodiscard]] Ostran::Core::StateRoutine Reveal() { return State(&GameSessionFlow::RevealRoutine, "Reveal"); }
    [[nodiscard]] Ostran::Core::StateRoutine Close() { return State(&GameSessionFlow::CloseRoutine, "Close"); }

    [[nodiscard]] std::string Key() const override { return std::string(SaveKey); }
    [[nodiscard]] Engine::Value CaptureState() override;
    void RestoreState(const Engine::Value& state, std::int32_t version) override;

private:
    Engine::Coroutine PlayLoopRoutine();
    Engine::Coroutine MenuRoutine();
    Engine::Coroutine ViewModeRoutine();
    Engine::Coroutine RevealRoutine();
    Engine::Coroutine CloseRoutine();
    void OnIntroFinished();
    void ResetCountdown();
    void SetIntroCameraActive(bool active);
    [[nodiscard]] Engine::GameObject* Instantiate(const Engine::Prefab& prefab);

    // Injected; the scene's and the application's containers outlive the component.
    const SessionFlowSettings* settings = nullptr;
    ISaveService* saves = nullptr;
    Engine::SignalBus* bus = nullptr;
    Screens::IToolbar* toolbar = nullptr;
    IApplicationService* application = nullptr;
    Engine::DiContainer* container = nullptr;
    ISessionWorld* world = nullptr;
    Screens::ISessionInfo* session = nullptr;
    Camera::IStylePresetService* styles = nullptr;
    Editing::IWindowStack* windows = nullptr;
    const TrackedStepFactory* stepFactory = nullptr;

    Engine::Ref<Engine::GameObject> optionsScreen;
    Engine::Ref<Engine::GameObject> viewModeScreen;
    Ostran::Core::StepQueue<> steps;
    float unlockCountdown = 0.f;
    std::string sessionName;
    SessionMode mode = SessionMode::Play;
    bool registered = false;
    Engine::SubscriptionToken unlockSubscription;
};

} // namespace Ostrane::Kavi7::App
