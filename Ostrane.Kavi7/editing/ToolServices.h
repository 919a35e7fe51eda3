#pragma once

#include <optional>

#include "engine/core/Ref.h"
#include "engine/math/Ray.h"
#include "engine/render/Camera.h"

namespace Engine {
class SignalBus;
}

namespace Ostrane::Kavi7::App {
class IAudioCuePlayer;
}

namespace Ostrane::Kavi7::City {
class WorldGrid;
}

namespace Ostrane::Kavi7::Editing {

class CommandHistory;
class InteractionController;
class IWindowStack;

// The primary action as a tool reads it in one frame. Press and release can both be set in one frame.
struct PrimaryInput {
    bool pressed = false;
    bool held = false;
    bool released = false;
};

// What the editing tools work with besides their own command factory. The controller, camera and
// services belong to the editing scene and outlive its tools; any of them may be missing in a test rig,
// and a tool then does without (no cue, no signal, no ray).
struct ToolServices {
    Engine::Ref<InteractionController> controller;
    IWindowStack* windows = nullptr;
    Engine::Ref<Engine::Camera> camera; // the controller's camera when not set
    App::IAudioCuePlayer* cues = nullptr;
    Engine::SignalBus* signals = nullptr;
    // The city the placing and painting tools work on; the building handles do without it.
    Engine::Ref<City::WorldGrid> grid;

    [[nodiscard]] PrimaryInput Primary() const;
    [[nodiscard]] bool SnapEnabled() const;
    [[nodiscard]] CommandHistory* History() const;
    [[nodiscard]] Engine::Camera* CameraInUse() const;
    // The ray through the pointer; none without a window stack or a camera.
    [[nodiscard]] std::optional<Engine::Ray> PointerRay() const;
};

} // namespace Ostrane::Kavi7::Editing
