/*
 * Tests a state machine whose states are coroutines of the component itself. SetState makes a
 * state current at once, but its routine first runs on the next tick, and a change ends the old
 * routine and records it as the previous state. Machine writes to a log from its routines, so the
 * order of entries shows which one ran in which frame. The tests advance time by ticks of 0.25 s
 * from the runtime fixture.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostran.Core/flow/CoroutineStateMachine.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/YieldInstructions.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Ostran::Core {
namespace {

using Engine::Coroutine;

// Records which state routines ran, frame by frame.
class Machine : public CoroutineStateMachine {
public:
    std::vector<std::string> log;

    // Pairs the member function with the name reported by CurrentStateName. A new value is made
    // per call, and two of them compare equal when they stand for the same member.
    StateRoutine A() { return State(&Machine::RunA, "RunA"); }
    StateRoutine B() { return State(&Machine::RunB, "RunB"); }
    StateRoutine Hop() { return State(&Machine::RunHop, "RunHop"); }

    Coroutine RunA() {
        log.push_back("A");
        // Has no end of its own, so the entries stop only when the machine stops the routine. "A"
        // marks a start and "a" a resumed frame.
        for (;;) {
            co_await Engine::NextFrame{};
            log.push_back("a");
        }
    }
    Coroutine RunB() {
        log.push_back("B");
        // Finishing does not clear the state: RunB stays current with no routine running.
        co_return;
    }
    // Changes state from inside its own routine, then keeps going until it next suspends.
    Coroutine RunHop() {
        log.push_back("Hop");
        SetState(B());
        // Still runs, because a coroutine cannot be halted between two suspension points. The
        // await below is where it gives up control, and it must not be resumed from there.
        log.push_back("hop-after");
        co_await Engine::NextFrame{};
        log.push_back("hop-never");
    }
};

class CoroutineStateMachineTest : public Engine::Tests::RuntimeTest {
protected:
    Machine& Make() { return *Engine::GameObject::Create("machine")->AddComponent<Machine>(); }
};

TEST_F(CoroutineStateMachineTest, NewStateStartsOnTheNextFrame) {
    Machine& machine = Make();
    machine.SetState(machine.A());
    EXPECT_TRUE(machine.log.empty());
    EXPECT_EQ(machine.CurrentStateName(), "RunA");
    Ticks(1);
    EXPECT_EQ(machine.log, (std::vector<std::string>{"A"}));
    Ticks(1);
    EXPECT_EQ(machine.log, (std::vector<std::string>{"A", "a"}));
}

TEST_F(CoroutineStateMachineTest, SettingTheCurrentStateAgainDoesNothing) {
    Machine& machine = Make();
    machine.logTransitions = true;
    Engine::LogCapture capture;
    machine.SetState(machine.A());
    Ticks(2);
    machine.SetState(machine.A()); // a freshly made routine for the same member
    Ticks(1);
    // A single "A" shows that the routine went on without a restart, and the single log line that
    // the second call was not treated as a transition.
    EXPECT_EQ(machine.log, (std::vector<std::string>{"A", "a", "a"}));
    EXPECT_EQ(capture.Count(Engine::LogType::Log), 1u);
}

TEST_F(CoroutineStateMachineTest, ChangeStopsTheOldStateAndKeepsHistory) {
    Machine& machine = Make();
    machine.SetState(machine.A());
    Ticks(2);
    machine.SetState(machine.B());
    Ticks(2);
    EXPECT_EQ(machine.log, (std::vector<std::string>{"A", "a", "B"}));
    EXPECT_EQ(machine.PreviousStateName(), "RunA");
    EXPECT_TRUE(machine.PreviousState() == machine.A());
    EXPECT_TRUE(machine.CurrentState() == machine.B());
}

TEST_F(CoroutineStateMachineTest, DelayedChangeWaitsScaledTimeAndIsCancelledByAnyChange) {
    Machine& machine = Make();
    machine.SetState(machine.A());
    machine.SetStateAfter(machine.B(), 0.5f);
    Engine::Time::SetTimeScale(0.0f);
    // 8 ticks would be 2 s of unscaled time, far beyond the 0.5 s delay.
    Ticks(8);
    EXPECT_EQ(machine.CurrentStateName(), "RunA") << "frozen while the time scale is 0";
    Engine::Time::SetTimeScale(1.0f);
    Ticks(4);
    EXPECT_EQ(machine.CurrentStateName(), "RunB");

    machine.SetStateAfter(machine.A(), 0.5f);
    // Drops the pending change to A. The 6 ticks that follow cover 1.5 s, long enough for it to
    // have fired otherwise.
    machine.SetState(machine.Hop());
    Ticks(6);
    EXPECT_EQ(machine.CurrentStateName(), "RunB") << "Hop moved on to B; the delayed change to A was cancelled";
}

TEST_F(CoroutineStateMachineTest, ItsRoutinesCanBeStartedFromOutside) {
    Machine& machine = Make();
    machine.SetState(machine.B());
    Ticks(1);
    ASSERT_EQ(machine.log, (std::vector<std::string>{"B"}));
    // Running the current state again: one frame later, without a state change.
    machine.StartCoroutine(machine.RunState());
    // Starting the coroutine runs nothing yet; the second "B" comes with the tick.
    EXPECT_EQ(machine.log.size(), 1u);
    Ticks(1);
    EXPECT_EQ(machine.log, (std::vector<std::string>{"B", "B"}));
    EXPECT_EQ(machine.PreviousStateName(), "");
    // The delayed change on its own: two ticks of 0.25 s reach 0.5 s.
    machine.StartCoroutine(machine.DelayedSetState(machine.A(), 0.5f));
    Ticks(1);
    EXPECT_EQ(machine.CurrentStateName(), "RunB");
    Ticks(2);
    EXPECT_EQ(machine.CurrentStateName(), "RunA");
    EXPECT_EQ(machine.PreviousStateName(), "RunB");
}

TEST_F(CoroutineStateMachineTest, ChangeFromInsideTheRunningStateIsSafe) {
    Machine& machine = Make();
    machine.SetState(machine.Hop());
    // Hop runs in the first tick and B in the next. The remaining ticks would expose a resumed Hop
    // through "hop-never".
    Ticks(4);
    EXPECT_EQ(machine.log, (std::vector<std::string>{"Hop", "hop-after", "B"}));
    EXPECT_EQ(machine.CurrentStateName(), "RunB");
}

TEST_F(CoroutineStateMachineTest, AfterStopTheOldStateCountsAsAChange) {
    Machine& machine = Make();
    machine.SetState(machine.A());
    Ticks(1);
    machine.Stop();
    Ticks(1);
    EXPECT_EQ(machine.log, (std::vector<std::string>{"A"}));
    // Stop empties the state but keeps its name. Setting A again is compared with the empty state,
    // so it counts as a change and the routine starts afresh.
    EXPECT_TRUE(machine.CurrentState().IsEmpty());
    EXPECT_EQ(machine.CurrentStateName(), "RunA");
    machine.SetState(machine.A());
    Ticks(1);
    EXPECT_EQ(machine.log, (std::vector<std::string>{"A", "A"}));
}

TEST_F(CoroutineStateMachineTest, EmptyStateIsRejectedBeforeAnythingChanges) {
    Machine& machine = Make();
    machine.SetState(machine.A());
    Ticks(1);
    // The check has to come before the old routine is stopped and the history updated, or a failed
    // call would leave the machine without a running state.
    EXPECT_THROW(machine.SetState(StateRoutine()), Engine::NullReferenceException);
    Ticks(1);
    EXPECT_EQ(machine.CurrentStateName(), "RunA");
    EXPECT_EQ(machine.PreviousStateName(), "");
    EXPECT_EQ(machine.log, (std::vector<std::string>{"A", "a"})) << "the running state was not stopped";
}

} // namespace
} // namespace Ostran::Core
