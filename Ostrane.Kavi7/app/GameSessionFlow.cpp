/*
 * Drives a play session from scene start to leaving. Inject must run before Start; Start registers
 * the saveables, prepares the world, applies the loaded data and then enters the play loop, at
 * once or when the start prompt finishes. From there one coroutine per mode runs, and they hand
 * over to each other through the shared mode field or by a direct state change. Pausing reads the
 * same field to decide what to hide or stop. Dispose undoes the registrations and may be called
 * more than once.
 */
#include "Ostrane.Kavi7/app/GameSessionFlow.h"

#include "Ostran.Core/records/SeedKey.h"
#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/ISaveService.h"
#include "Ostrane.Kavi7/app/ISessionWorld.h"
#include "Ostrane.Kavi7/camera/IStylePresetService.h"
#include "Ostrane.Kavi7/editing/IWindowStack.h"
#include "Ostrane.Kavi7/screens/IOptionsScreen.h"
#include "Ostrane.Kavi7/screens/ISessionInfo.h"
#include "Ostrane.Kavi7/screens/IToolbar.h"
#include "engine/core/Debug.h"
#include "engine/di/DiContainer.h"
#include "engine/math/Random.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/YieldInstructions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "engine/vcam/VirtualCamera.h"

namespace Ostrane::Kavi7::App {

namespace {
// Written by CaptureState and read by RestoreState. Changing it makes existing saves fall back to
// the save service's name.
constexpr std::string_view NameKey = "name";
}

void GameSessionFlow::Inject(Engine::DiContainer& scope) {
    settings = &scope.Resolve<SessionFlowSettings>();
    saves = &scope.Resolve<ISaveService>();
    bus = &scope.Resolve<Engine::SignalBus>();
    toolbar = &scope.Resolve<Screens::IToolbar>();
    application = &scope.Resolve<IApplicationService>();
    container = &scope;
    world = &scope.Resolve<ISessionWorld>();
    session = &scope.Resolve<Screens::ISessionInfo>();
    styles = &scope.Resolve<Camera::IStylePresetService>();
    windows = &scope.Resolve<Editing::IWindowStack>();
    // The one optional partner: without it the pointer stays null and CreateTrackedObject logs a
    // warning in place of queuing a step.
    stepFactory = scope.TryResolve<TrackedStepFactory>();
}

void GameSessionFlow::Start() {
    steps = Ostran::Core::StepQueue<>();
    // Read before registering, since registering restores the flow and may replace the name. This
    // value is what remains when the save holds no usable name.
    sessionName = saves->SessionName();
    // The flow first, restored at once: a loaded game continues under its own session name.
    saves->Register(*this, true);
    // These three are registered without loading. Their data is applied by ApplyLoadedData further
    // down, when the grid and the styles have been initialised and can receive it.
    saves->Register(*styles, false);
    saves->Register(world->GridSaveable(), false);
    saves->Register(world->CameraRigSaveable(), false);
    registered = true;
    Engine::Debug::Log("Session " + sessionName);
    styles->Initialize();
    // The seed is derived from the session name, so this has to come after the name was restored;
    // otherwise a loaded game would scatter its props for a different name.
    world->ScatterProps(Ostran::Core::SeedKey(sessionName).GetSeed());
    world->InitializeGrid(sessionName);
    world->InitializeInteraction();
    SetIntroCameraActive(false);
    saves->ApplyLoadedData();
    world->ShowGrid();
    // Clears a pause carried over from before and sets the time scale back to 1. The menu flag has
    // no effect when resuming.
    SetPaused(false, true);
    // The handler captures this flow, so the token must be given back in Dispose before the flow
    // is destroyed.
    unlockSubscription = bus->Subscribe<UnlockNowSignal>([this] {
        Engine::Debug::LogWarning("Unlock offered now");
        world->EnqueueUnlockNotification();
    });
    // When the prompt is shown, the play loop waits for its callback and the intro camera takes
    // over; otherwise the loop starts right here. Both ways draw the first countdown before
    // entering the loop.
    if (session->TryShowStartPrompt([this] { OnIntroFinished(); })) {
        toolbar->Hide(true);
        SetIntroCameraActive(true);
        // The camera is forced onto its own transform's pose, so it starts there and not from an
        // earlier position.
        if (Engine::VirtualCamera* camera = settings->introCamera.get()) {
            const Engine::Transform& pose = camera->transform();
            camera->ForceCameraPosition(pose.position(), pose.rotation());
        }
    } else {
        ResetCountdown();
        SetState(PlayLoop());
    }
}

void GameSessionFlow::OnDestroy() {
    Dispose();
}

void GameSessionFlow::Dispose() {
    // The flag makes a second call harmless, as happens when both OnDestroy and the container's
    // disposal arrive. It also keeps the injected pointers untouched if Start never registered
    // anything.
    if (registered) {
        saves->Unregister(*this);
        saves->Unregister(*styles);
        saves->Unregister(world->GridSaveable());
        saves->Unregister(world->CameraRigSaveable());
        registered = false;
    }
    if (unlockSubscription.IsValid()) {
        (void)bus->TryUnsubscribe(unlockSubscription);
        unlockSubscription = {};
    }
}

void GameSessionFlow::OnIntroFinished() {
    ResetCountdown();
    SetState(PlayLoop());
}

void GameSessionFlow::ResetCountdown() {
    // With the default settings this draws a value between 90 and 180 seconds.
    unlockCountdown = Engine::Random::Range(settings->unlockInterval.x, settings->unlockInterval.y);
}

void GameSessionFlow::SetIntroCameraActive(bool active) {
    if (Engine::VirtualCamera* camera = settings->introCamera.get()) {
        camera->gameObject().SetActive(active);
    }
}

// Gives null when the screen was never made, has been destroyed, or carries no options component.
Screens::IOptionsScreen* GameSessionFlow::OptionsScreen() const {
    Engine::GameObject* screen = optionsScreen.get();
    return screen != nullptr ? screen->GetComponent<Screens::IOptionsScreen>() : nullptr;
}

// An unset prefab yields null, which callers store or ignore. Others are created through the
// container, so their components are injected, and are placed under this flow's transform.
Engine::GameObject* GameSessionFlow::Instantiate(const Engine::Prefab& prefab) {
    if (!prefab.IsValid()) {
        return nullptr;
    }
    return container->InstantiatePrefab(prefab, &transform());
}

// A reveal runs over the toolbar like the view mode does, so a pause during it only stops the time.
void GameSessionFlow::SetPaused(bool paused, bool openMenu) {
    application->SetPaused(paused);
    // In menu mode the session clock is left as it is, for pausing and for resuming.
    if (mode != SessionMode::Menu) {
        session->SetClockRunning(!paused);
    }
    switch (mode) {
    case SessionMode::Play:
        if (paused) {
            toolbar->Hide(true);
        } else {
            toolbar->Show(false);
        }
        break;
    case SessionMode::Menu:
        if (Screens::IOptionsScreen* screen = OptionsScreen()) {
            if (paused) {
                screen->DisableLinkedBehaviour();
            } else {
                screen->EnableLinkedBehaviour();
            }
        }
        break;
    case SessionMode::View:
    case SessionMode::Reveal:
        break;
    }
    // Scaled time stops at 0 and runs normally at 1. The countdown in the play loop reads unscaled
    // time and is not affected.
    Engine::Time::SetTimeScale(paused ? 0.f : 1.f);
    if (paused && openMenu) {
        (void)Instantiate(settings->pauseMenu);
    }
}

void GameSessionFlow::TickUnlocks(float seconds) {
    // At most one offer per call, and overshoot is not carried over: 0.5 left and a step of 0.6
    // gives -0.1, one offer, and a newly drawn countdown.
    unlockCountdown -= seconds;
    if (unlockCountdown <= 0.f) {
        world->EnqueueUnlockNotification();
        ResetCountdown();
    }
}

Engine::Coroutine GameSessionFlow::PlayLoopRoutine() {
    world->SetHoverEnabled(true);
    SetIntroCameraActive(false);
    mode = SessionMode::Play;
    toolbar->Show(false);
    for (;;) {
        // Unscaled: the offers keep coming while the game is paused.
        TickUnlocks(Engine::Time::unscaledDeltaTime());
        // Lets code that merely calls SetMode(Menu) open the menu; OpenMenu switches the state
        // directly. View and reveal are not watched here and need their own calls.
        if (mode == SessionMode::Menu) {
            SetState(Menu());
        }
        // Queued steps stand still while a window is open and continue where they were once it
        // closes.
        if (!windows->IsAnyWindowOpen()) {
            steps.Update();
        }
        co_await Engine::NextFrame{};
    }
}

Engine::Coroutine GameSessionFlow::ViewModeRoutine() {
    // The switch waits for the game to resume. Until then the mode keeps its old value, so
    // SetPaused still restores the toolbar or menu of the mode being left.
    while (application->IsPaused()) {
        co_await Engine::NextFrame{};
    }
    world->SetHoverEnabled(false);
    mode = SessionMode::View;
    toolbar->Hide(true);
    viewModeScreen = Engine::Ref<Engine::GameObject>(Instantiate(settings->viewMode));
    // Does not watch the mode, so SetMode(Play) will not end the view mode; that takes a direct
    // state change such as ResumePlayLoop.
    for (;;) {
        co_await Engine::NextFrame{};
    }
}

Engine::Coroutine GameSessionFlow::MenuRoutine() {
    while (application->IsPaused()) {
        co_await Engine::NextFrame{};
    }
    world->SetHoverEnabled(false);
    mode = SessionMode::Menu;
    toolbar->Hide(true);
    // Kept so that OptionsScreen() can find it when a pause has to disable its linked behaviour.
    optionsScreen = Engine::Ref<Engine::GameObject>(Instantiate(settings->optionsScreen));
    for (;;) {
        // Setting the mode to Play from outside is the signal to leave the menu, checked once per
        // frame. The reveal below ends the same way.
        if (mode == SessionMode::Play) {
            SetState(PlayLoop());
        }
        co_await Engine::NextFrame{};
    }
}

Engine::Coroutine GameSessionFlow::RevealRoutine() {
    while (application->IsPaused()) {
        co_await Engine::NextFrame{};
    }
    world->SetHoverEnabled(false);
    mode = SessionMode::Reveal;
    toolbar->Hide(false);
    for (;;) {
        if (mode == SessionMode::Play) {
            SetState(PlayLoop());
        }
        co_await Engine::NextFrame{};
    }
}

Engine::Coroutine GameSessionFlow::CloseRoutine() {
    (void)Engine::TweenManager::KillAll();
    // Comes after the tweens are killed; the other way round, a tween started by hiding the
    // toolbar would be killed too.
    toolbar->Hide(false);
    co_await Engine::NextFrame{};
}

void GameSessionFlow::SaveAndClose() {
    // The running session is saved before NewSave is called. SaveAndLeave and ResetProfileAndLeave
    // keep the same order.
    saves->Save(true);
    saves->NewSave("");
    SetState(Close());
}

void GameSessionFlow::SaveAndLeave() {
    saves->Save(true);
    saves->NewSave("");
    // The load is started and not awaited, so this method returns before the scene has changed.
    application->LoadGameScene(0, {}).Forget();
}

void GameSessionFlow::ResetProfileAndLeave() {
    saves->Save(true);
    saves->NewSave("");
    // Changed after the session was saved and before the profile is written, so that the profile
    // on disk holds the cleared name.
    saves->Profile().SetLastSaveName(std::string());
    saves->Profile().Save();
    application->LoadFirstScene(0, {}).Forget();
}

void GameSessionFlow::CreateTrackedObject(Engine::Ref<Engine::GameObject> item) {
    // Checks both for a missing binding and for a bound but empty function, since calling an empty
    // std::function throws.
    if (stepFactory == nullptr || !*stepFactory) {
        Engine::Debug::LogWarning("No step factory is bound; the tracked object gets no step");
        return;
    }
    steps.Enqueue((*stepFactory)(std::move(item), settings->stepValue, saves->TrackedObjectOption()));
}

void GameSessionFlow::CreateTrackedObject(Engine::Component& slot) {
    CreateTrackedObject(Engine::Ref<Engine::GameObject>(&slot.gameObject()));
}

void GameSessionFlow::SetUnsaved(bool flag) {
    saves->SetHasUnsavedChanges(flag);
}

bool GameSessionFlow::CanSave() const {
    return saves->HasUnsavedChanges();
}

bool GameSessionFlow::IsPaused() const {
    return application->IsPaused();
}

void GameSessionFlow::HideToolbar() {
    toolbar->Hide(true);
}

void GameSessionFlow::HideToolbarIfDisallowed() {
    if (!session->ToolbarAllowed()) {
        toolbar->Hide(true);
    }
}

// The flow's entry is a dictionary with a single text: a session called "Harbor" gives name =
// "Harbor".
Engine::Value GameSessionFlow::CaptureState() {
    Engine::ValueDictionary state;
    state.Set(std::string(NameKey), sessionName);
    return state;
}

// An entry without a name text keeps the name the save service gave.
void GameSessionFlow::RestoreState(const Engine::Value& state, std::int32_t) {
    // The kind is tested before the value is read as a dictionary, and again for the name below. A
    // malformed entry logs a warning and the session goes on; the version argument is not used.
    if (state.kind() != Engine::ValueKind::Dictionary) {
        Engine::Debug::LogWarning("The session entry of the save is not a record; keeping the session name " +
                                  sessionName);
        return;
    }
    const Engine::Value* name = state.AsDictionary().Find(NameKey);
    if (name == nullptr || name->kind() != Engine::ValueKind::String) {
        Engine::Debug::LogWarning("The session entry of the save has no name; keeping the session name " + sessionName);
        return;
    }
    sessionName = name->AsString();
}

} // namespace Ostrane::Kavi7::App
