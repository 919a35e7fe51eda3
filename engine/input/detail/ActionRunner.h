#pragma once

#include <span>

#include "engine/input/InputAction.h"
#include "engine/input/detail/ActionState.h"

namespace Engine::detail {

// Runs actions: resolves bindings, follows control changes through interactions and the default
// behaviour of each action type, and raises the callbacks.
class ActionRunner {
public:
    static void AddBinding(InputAction& action, const InputBinding& binding);
    static void Enable(InputAction& action);
    static void Disable(InputAction& action);
    // One event changed these controls (the action reads at least one of them).
    static void OnControlsChanged(InputAction& action, std::span<const int> changed);
    // Runs the interactions whose timeout has passed; returns whether a timeout is still running.
    [[nodiscard]] static bool CheckTimeouts(InputAction& action, double now);
    // Starts a value action whose input was already actuated when it was enabled.
    static void InitialCheck(InputAction& action);
    [[nodiscard]] static InputValue CurrentValue(const InputAction& action);
    [[nodiscard]] static InputValue ZeroOf(const InputAction& action);

    // The update's passes over the actions: the timeouts that expired, the checks after enabling, and
    // the actions reading the controls one event changed.
    static void RunTimeouts();
    static void RunInitialChecks();
    static void Dispatch(std::span<const int> changed);

    // For the interaction context.
    static void Request(InputInteractionContext& context, Transition kind);
    static void SetTimeout(InputInteractionContext& context, float seconds);

private:
    template <class F>
    static void Guarded(InputAction& action, F&& run);
    static void Evaluate(InputAction& action);
    static void EvaluateBinding(BindingState& binding);
    static void UpdatePressState(InputAction& action);
    static void RunInteractions(InputAction& action, int bindingIndex, int expiredSlot);
    static bool ApplyPending(InputAction& action);
    static bool Apply(InputAction& action, Transition kind, int source);
    static bool ApplyPassThrough(InputAction& action, int binding);
    static bool Fire(InputAction& action, InputActionPhase phase);
    static void RunDefault(InputAction& action, std::span<const int> changed, bool initial);
    [[nodiscard]] static InputValue DefaultGroupValue(const InputAction& action, float& magnitude);
};

} // namespace Engine::detail
