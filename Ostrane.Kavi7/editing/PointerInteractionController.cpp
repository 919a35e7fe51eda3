/*
 * Keeps a stack of interactables and drives the topmost one from per-frame input. Push suspends
 * the item on top and covers it; Tick pops a top item that reports itself finished, resumes the
 * one beneath, passes the action keys on and then matches the cursor to whatever is on top. The
 * applied cursor kind is remembered so that the image is set only on a change. Initialize has to
 * run before the keys can be relied on, since it enables the input actions.
 */
#include "Ostrane.Kavi7/editing/PointerInteractionController.h"

#include <string>

#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/screens/IWindowHost.h"
#include "engine/core/Exceptions.h"
#include "engine/image/Texture2D.h"
#include "engine/input/Cursor.h"
#include "engine/input/Mouse.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"

namespace Ostrane::Kavi7::Editing {

namespace {

constexpr int CursorImageCount = 5;

// A reference with no action behind it counts as not pressed, so an unassigned key is simply
// inert.
bool WasPressed(const Engine::InputActionReference& reference) {
    const Engine::InputAction* action = reference.action();
    return action != nullptr && action->WasPressedThisFrame();
}

void EnableAction(const Engine::InputActionReference& reference) {
    if (Engine::InputAction* action = reference.action()) {
        action->Enable();
    }
}

} // namespace

PointerInteractionController::PointerInteractionController(PointerInteractionControllerConfig& config,
                                                           Screens::IWindowHost& windows,
                                                           App::IApplicationService& application, IQuickSave* quickSave)
    : config(&config), windows(&windows), application(&application), quickSave(quickSave) {
    // Room for four covered items up front; a deeper stack still works and just makes the vector
    // grow.
    covered.reserve(4);
}

void PointerInteractionController::Initialize() {
    SetLogPrefix("PointerInteraction");
    EnableAction(config->windowServiceAction);
    EnableAction(config->interactableAction);
    EnableAction(config->pointerPositionAction);
    EnableAction(config->saveServiceAction);
    if (config->warpPointerOnStart) {
        Engine::Mouse::current().WarpCursorPosition(ScreenCentre(Engine::Screen::width(), Engine::Screen::height()));
    }
    Log("Pointer interaction ready");
}

// Integer halving drops the odd pixel: 1921 x 1080 gives (960, 540).
Engine::Vector2 PointerInteractionController::ScreenCentre(int width, int height) {
    return {static_cast<float>(width / 2), static_cast<float>(height / 2)};
}

// Null is refused before the stack is touched, so a failed call leaves the current item running.
void PointerInteractionController::Push(Ostran::Core::IInteractable* item) {
    if (item == nullptr) {
        throw Engine::ArgumentNullException(
            "PointerInteractionController::Push needs an interactable; use Clear to empty the stack");
    }
    // The old top is suspended before it is covered; PopFinished makes the matching Resume call
    // when it surfaces again.
    if (current != nullptr) {
        current->Suspend();
        covered.push_back(current);
    }
    current = item;
    SetCursor(item->GetCursorKind());
}

// Drops the whole stack without calling Suspend or Resume on the items. The system cursor is shown
// unconditionally, which also removes an image set through SetCursorTexture while the applied kind
// was already System.
void PointerInteractionController::Clear() {
    covered.clear();
    current = nullptr;
    applied = Ostran::Core::CursorKind::System;
    ShowCursor(nullptr);
}

// Without a position action the pointer reads as (0, 0).
Engine::Vector2 PointerInteractionController::GetPointerPosition() const {
    const Engine::InputAction* action = config->pointerPositionAction.action();
    return action != nullptr ? action->ReadValue<Engine::Vector2>() : Engine::Vector2{};
}

Engine::EventSystem* PointerInteractionController::GetEventSystem() {
    return windows->GetEventSystem();
}

bool PointerInteractionController::IsAnyWindowOpen() {
    return windows->IsAnyWindowOpen();
}

void PointerInteractionController::SelectWindow(int index) {
    windows->SelectWindow(index);
}

// The applied kind is left as it was, so SetCursor still returns early for that kind and the image
// stays up until another kind is asked for.
void PointerInteractionController::SetCursorTexture(const Engine::Texture2D* texture) {
    ShowCursor(texture);
}

void PointerInteractionController::Tick() {
    // With an empty stack no keys are handled, the save key included. The cursor goes back to the
    // system one on the first such frame only; later frames find the kind already reset.
    if (current == nullptr) {
        if (applied != Ostran::Core::CursorKind::System) {
            applied = Ostran::Core::CursorKind::System;
            ShowCursor(nullptr);
        }
        return;
    }
    // A single check, not a loop: if the resumed item is finished too, it stays on top until the
    // next frame.
    if (current->IsFinished()) {
        PopFinished();
    }
    if (current != nullptr) {
        HandleKeys();
    }
    // An action may have emptied the stack.
    if (current != nullptr) {
        SetCursor(current->GetCursorKind());
    }
}

// The UI selection and the open-window state are cleared before the item beneath resumes, so
// anything its Resume sets up is not wiped afterwards.
void PointerInteractionController::PopFinished() {
    if (Engine::EventSystem* events = windows->GetEventSystem()) {
        events->SetSelectedGameObject(nullptr);
    }
    windows->SetWindowOpen(false);
    if (covered.empty()) {
        current = nullptr;
        return;
    }
    current = covered.back();
    covered.pop_back();
    current->Resume();
}

void PointerInteractionController::HandleKeys() {
    if (WasPressed(config->interactableAction)) {
        current->Interact();
    }
    // The item may have been cleared away by its own action.
    if (current != nullptr && WasPressed(config->windowServiceAction) && current->AllowsSecondaryAction() &&
        application->IsSceneLoaded()) {
        windows->ToggleMenu();
    }
    // Stands apart from the current item, so saving still works in a frame where Interact emptied
    // the stack.
    if (WasPressed(config->saveServiceAction)) {
        if (quickSave != nullptr) {
            quickSave->QuickSave();
        } else {
            LogWarning("The save key was pressed but no save service is bound");
        }
    }
}

void PointerInteractionController::SetCursor(Ostran::Core::CursorKind kind) {
    const int value = static_cast<int>(kind);
    // Checked before anything changes, so a bad kind is reported every time it is asked for.
    if (value < 0 || value > CursorImageCount) {
        throw Engine::ArgumentOutOfRangeException("Cursor kind " + std::to_string(value) +
                                                  " has no image; kinds 0 (system) to 5 exist");
    }
    // Tick asks every frame; this return keeps an unchanged kind from setting the image again.
    if (kind == applied) {
        return;
    }
    applied = kind;
    // Kind 0 has no slot, so the images sit one lower: kind 3 uses cursorTextures[2].
    ShowCursor(value == 0 ? nullptr : config->cursorTextures[static_cast<size_t>(value - 1)].get());
}

void PointerInteractionController::ShowCursor(const Engine::Texture2D* texture) {
    if (config->showCursor) {
        config->showCursor(texture);
        return;
    }
    Engine::Cursor::SetCursor(texture, Engine::Vector2{});
}

} // namespace Ostrane::Kavi7::Editing
