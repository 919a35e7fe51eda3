#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "Ostran.Core/records/IInteractable.h"
#include "Ostrane.Kavi7/app/LoggingServiceBase.h"
#include "Ostrane.Kavi7/editing/IWindowStack.h"
#include "engine/di/IInitializable.h"
#include "engine/di/ITickable.h"
#include "engine/di/Inject.h"
#include "engine/input/InputActionReference.h"
#include "engine/math/Vector2.h"

namespace Engine {
class Texture2D;
}

namespace Ostrane::Kavi7::App {
class IApplicationService;
}

namespace Ostrane::Kavi7::Screens {
class IWindowHost;
}

namespace Ostrane::Kavi7::Editing {

struct PointerInteractionControllerConfig {
    // The images of cursor kinds 1 to 5; a missing one shows the system cursor for its kind.
    std::array<std::shared_ptr<const Engine::Texture2D>, 5> cursorTextures;
    Engine::InputActionReference pointerPositionAction; // Vector2, screen pixels
    Engine::InputActionReference interactableAction;    // handed to the top interactable
    Engine::InputActionReference windowServiceAction;   // the menu key
    Engine::InputActionReference saveServiceAction;     // the quick-save key
    bool warpPointerOnStart = false;
    // The settings menu's camera slider ranges, (min, max).
    Engine::Vector2 cameraSpeedRange{IWindowStack::StockSpeedRange.first, IWindowStack::StockSpeedRange.second};
    Engine::Vector2 cameraPointerSpeedRange{IWindowStack::StockSpeedRange.first, IWindowStack::StockSpeedRange.second};
    // Shows an image as the cursor (null: the system cursor). Unset, the engine cursor is used with its
    // hotspot at the image's corner.
    std::function<void(const Engine::Texture2D*)> showCursor;
};

// The application-wide pointer owner: a stack of interactables of which the top one gets the action
// keys and chooses the cursor. Finished interactables are popped one per frame. Main thread only.
class PointerInteractionController : public App::LoggingServiceBase,
                                     public IWindowStack,
                                     public Engine::IInitializable,
                                     public Engine::ITickable {
public:
    using Dependencies = Engine::Deps<PointerInteractionControllerConfig, Screens::IWindowHost,
                                      App::IApplicationService, Engine::Optional<IQuickSave>>;
    PointerInteractionController(PointerInteractionControllerConfig& config, Screens::IWindowHost& windows,
                                 App::IApplicationService& application, IQuickSave* quickSave);

    void Initialize() override;
    void Tick() override;

    void Push(Ostran::Core::IInteractable* item) override;
    void Clear() override;
    [[nodiscard]] Engine::Vector2 GetPointerPosition() const override;
    [[nodiscard]] Engine::EventSystem* GetEventSystem() override;
    [[nodiscard]] bool IsAnyWindowOpen() override;
    void SelectWindow(int index);

    // Shows `texture` as the cursor, outside the cursor kinds (it is replaced at the next kind change).
    void SetCursorTexture(const Engine::Texture2D* texture);
    [[nodiscard]] std::pair<float, float> CameraSpeedRange() const override {
        return {config->cameraSpeedRange.x, config->cameraSpeedRange.y};
    }
    [[nodiscard]] std::pair<float, float> CameraPointerSpeedRange() const override {
        return {config->cameraPointerSpeedRange.x, config->cameraPointerSpeedRange.y};
    }

    [[nodiscard]] Ostran::Core::IInteractable* Current() const { return current; }
    [[nodiscard]] int CoveredCount() const { return static_cast<int>(covered.size()); }
    [[nodiscard]] Ostran::Core::CursorKind AppliedCursor() const { return applied; }

    // Where the warp on start puts the pointer: the middle pixel, halved with integer division.
    [[nodiscard]] static Engine::Vector2 ScreenCentre(int width, int height);

private:
    void SetCursor(Ostran::Core::CursorKind kind);
    void ShowCursor(const Engine::Texture2D* texture);
    void PopFinished();
    void HandleKeys();

    PointerInteractionControllerConfig* config;
    Screens::IWindowHost* windows;
    App::IApplicationService* application;
    IQuickSave* quickSave;                             // may be null: the save key then only logs
    std::vector<Ostran::Core::IInteractable*> covered; // not owned; items pop themselves off by finishing
    Ostran::Core::CursorKind applied = Ostran::Core::CursorKind::System;
    Ostran::Core::IInteractable* current = nullptr;
};

} // namespace Ostrane::Kavi7::Editing
