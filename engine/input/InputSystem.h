#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/HookToken.h"
#include "engine/input/IInputInteraction.h"
#include "engine/input/InputBindingComposite.h"
#include "engine/platform/InputEvent.h"
#include "engine/platform/Window.h"

namespace Engine {

// Which clock interaction timeouts (a hold's duration) run on.
enum class InputTimeMode {
    Unscaled, // real frame time: a hold completes while the game is paused
    Scaled,   // game time: a hold waits while time is scaled down or paused
};

struct InputSettings {
    // Buttons and button-like actions press at this actuation...
    float defaultPressPoint = 0.5f;
    // ...and release below this fraction of it.
    float buttonReleaseThreshold = 0.75f;
    // A hold interaction's duration when the binding gives none, in seconds.
    float defaultHoldTime = 0.4f;
    InputTimeMode timeMode = InputTimeMode::Unscaled;
};

// Keeps the input system connected to the frame and the window while it lives.
class [[nodiscard]] InputHooks {
public:
    InputHooks() = default;
    InputHooks(HookToken update, HookToken listener) : update(std::move(update)), listener(std::move(listener)) {}

private:
    HookToken update;
    HookToken listener;
};

// The input update: devices take the events that arrived since the last frame, one by one, and the
// enabled actions bound to what changed follow them (so a press and a release in one frame are both
// seen). It runs once per frame at the start of the tick (FramePhase::UpdateInput), before anything
// reads input, and not in the frames the game idles in the background.
class InputSystem {
public:
    // Feeds the window's input into the queue and runs the update every frame. `window` may be null
    // (headless runs, tests that inject events).
    static InputHooks Install(Window* window);

    // Adds an event for the next update; what tests and the virtual input use. Consecutive pointer
    // moves merge, so a long stretch in the background cannot pile up.
    static void QueueEvent(InputEvent event);
    // Runs one input update now (the installed hook calls it). Throws InvalidOperationException when
    // called from inside an update (an action callback).
    static void Update();
    // Input updates run so far; a device or action edge is "this frame" when it happened in the latest.
    [[nodiscard]] static std::uint64_t updateCount();

    [[nodiscard]] static const InputSettings& settings();
    // The press point must be in (0, 1], the release threshold in (0, 1], the hold time >= 0, else
    // ArgumentOutOfRangeException.
    static void SetSettings(const InputSettings& settings);

    using CompositeFactory = std::function<std::unique_ptr<InputBindingComposite>()>;
    using InteractionFactory = std::function<std::unique_ptr<IInputInteraction>()>;
    // Makes `name` (ignoring case) usable in bindings; registering a name again replaces its factory for
    // bindings made from then on. Built in: "2DVector", "OneModifier", "TwoModifiers" and "Press",
    // "Hold". An empty name throws ArgumentException.
    static void RegisterBindingComposite(std::string name, CompositeFactory factory);
    static void RegisterInteraction(std::string name, InteractionFactory factory);
    template <class T>
    static void RegisterBindingComposite(std::string name) {
        RegisterBindingComposite(std::move(name), [] { return std::make_unique<T>(); });
    }
    template <class T>
    static void RegisterInteraction(std::string name) {
        RegisterInteraction(std::move(name), [] { return std::make_unique<T>(); });
    }
    // A new instance, or null for an unknown name.
    [[nodiscard]] static std::unique_ptr<InputBindingComposite> CreateComposite(std::string_view name);
    [[nodiscard]] static std::unique_ptr<IInputInteraction> CreateInteraction(std::string_view name);

    // Devices at rest, queue emptied, default settings. Enabled actions stay enabled. For tests.
    static void Reset();
};

} // namespace Engine
