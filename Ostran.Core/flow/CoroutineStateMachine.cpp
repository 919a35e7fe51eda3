/*
 * Runs one state routine at a time by stopping the component's coroutines at each change. SetState
 * records the new state and starts RunState, which waits a frame and launches the routine. Delayed
 * changes go through SetState as well.
 */
#include "Ostran.Core/flow/CoroutineStateMachine.h"

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/runtime/YieldInstructions.h"
#include "engine/scene/GameObject.h"

namespace Ostran::Core {

void CoroutineStateMachine::SetState(const StateRoutine& state) {
    // Asking for the current state does not restart its routine. After Stop the same state can be
    // started again.
    if (state == currentState) {
        return;
    }
    if (state.IsEmpty()) {
        throw Engine::NullReferenceException("SetState was given no state while '" + currentStateName +
                                             "' is current.");
    }
    if (logTransitions) {
        Engine::Debug::Log("State machine " + gameObject().name() + ": -> " + state.Name(), this);
    }
    // Must precede StartCoroutine, or it would stop the new state too.
    StopAllCoroutines();
    previousStateName = currentStateName;
    currentStateName = state.Name();
    previousState = currentState;
    currentState = state;
    StartCoroutine(RunState());
}

void CoroutineStateMachine::Stop() {
    StopAllCoroutines();
    currentState = StateRoutine();
}

Engine::CoroutineHandle CoroutineStateMachine::SetStateAfter(StateRoutine state, float delay) {
    return StartCoroutine(DelayedSetState(std::move(state), delay));
}

Engine::Coroutine CoroutineStateMachine::DelayedSetState(StateRoutine state, float delay) {
    co_await Engine::WaitForSeconds{delay};
    SetState(state);
}

Engine::Coroutine CoroutineStateMachine::RunState() {
    co_await Engine::NextFrame{};
    StartCoroutine(currentState());
}

} // namespace Ostran::Core
