#pragma once

#include <string>

#include "Ostran.Core/flow/StateRoutine.h"
#include "engine/runtime/CoroutineHandle.h"
#include "engine/scene/Behaviour.h"

namespace Ostran::Core {

// Base of components whose behaviour is a sequence of states, each one coroutine of the component.
// A change stops every coroutine of the component and starts the new state's routine one frame later;
// when a routine finishes, the machine stays in its state until the next change.
class CoroutineStateMachine : public Engine::Behaviour {
public:
    // When set, every state change is written to the log.
    bool logTransitions = false;

    [[nodiscard]] const StateRoutine& CurrentState() const { return currentState; }
    [[nodiscard]] const StateRoutine& PreviousState() const { return previousState; }
    [[nodiscard]] const std::string& CurrentStateName() const { return currentStateName; }
    [[nodiscard]] const std::string& PreviousStateName() const { return previousStateName; }

    // Switches to the state unless it is the current one. An empty state while one is current throws
    // Engine::NullReferenceException before anything changes. Safe from inside any of the component's
    // coroutines: the stopped ones end at their next suspension.
    virtual void SetState(const StateRoutine& state);
    // Stops every coroutine of the component and clears the current state (the previous state and both
    // names stay).
    void Stop();
    // Calls SetState after `delay` seconds of scaled time (frozen while the time scale is 0); any state
    // change before then cancels it.
    Engine::CoroutineHandle SetStateAfter(StateRoutine state, float delay);

    // The routine SetStateAfter starts: waits `delay` seconds of scaled time, then calls SetState (an
    // override applies). Started on its own it is cancelled like any coroutine of the component.
    Engine::Coroutine DelayedSetState(StateRoutine state, float delay);
    // The routine a state change starts: waits one frame, then starts the current state's routine.
    Engine::Coroutine RunState();

protected:
    // A state bound to a member routine of this component's subclass.
    template <class T>
    [[nodiscard]] StateRoutine State(Engine::Coroutine (T::*method)(), std::string name) {
        return StateRoutine(static_cast<T*>(this), method, std::move(name));
    }

private:
    StateRoutine currentState;
    StateRoutine previousState;
    std::string currentStateName;
    std::string previousStateName;
};

} // namespace Ostran::Core
