#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/math/Vector2.h"
#include "engine/platform/InputEvent.h"

namespace Engine {
class InputAction;
}

namespace Engine::detail {

// The input system's state besides the devices. The action lists hold plain pointers: an action takes
// itself out of every list when it is disabled or destroyed (Forget), so no entry outlives its action.
struct InputState {
    [[nodiscard]] static InputState& Get();

    std::vector<InputEvent> queue;
    std::vector<std::vector<InputAction*>> monitors; // by control id: the enabled actions reading it
    std::vector<InputAction*> affected;              // the actions one event reaches
    std::vector<InputAction*> timed;                 // actions with an interaction timeout running
    std::vector<InputAction*> initialChecks;         // enabled since the last update
    std::vector<int> changed;                        // controls one event changed
    std::uint64_t stamp = 0;
    bool updating = false;
    Vector2 lastQueuedPointer;
    InputSettings settings;

    struct CompositeEntry {
        std::string name;
        InputSystem::CompositeFactory factory;
    };
    struct InteractionEntry {
        std::string name;
        InputSystem::InteractionFactory factory;
    };
    std::vector<CompositeEntry> composites;
    std::vector<InteractionEntry> interactions;

    // Drops the action from every list (monitors included).
    void Forget(InputAction* action);
    // Seconds on the clock interaction timeouts use.
    [[nodiscard]] double Now() const;

private:
    InputState();
};

} // namespace Engine::detail
