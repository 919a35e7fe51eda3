/*
 * Checks how coroutines started by a behaviour are tied to it and to the active state of its game
 * object. Ticker runs an endless coroutine whose counter shows how often it was resumed, and
 * FlowOnStart logs where its start routine falls between the other callbacks. Frames pass only
 * through Ticks, so step counts can be stated exactly, and the main scheduler's count shows
 * whether an ended coroutine has really gone.
 */
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Engine::Tests {

namespace {

// Counts the frames its coroutine saw.
class Ticker : public Behaviour {
public:
    int steps = 0;

    // Counts resumes, not starts: the code before the first wait adds nothing, so steps equals the
    // number of ticks the coroutine has lived through. It has no end of its own and must be
    // stopped from outside.
    Coroutine Count() {
        for (;;) {
            co_await NextFrame{};
            ++steps;
        }
    }
};

// Logs each callback with its frame number, so one list shows both order and timing. The log
// pointer must be set before the first tick, because Start uses it unchecked.
class FlowOnStart : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;

    void Start() override { log->push_back("Start " + std::to_string(Time::frameCount())); }
    void Update() override { log->push_back("Update " + std::to_string(Time::frameCount())); }
    // The part up to the first wait runs together with Start, the rest one frame later.
    Coroutine StartRoutine() override {
        log->push_back("routine step 1, frame " + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        log->push_back("routine step 2, frame " + std::to_string(Time::frameCount()));
    }
};

} // namespace

class BehaviourCoroutineTest : public RuntimeTest {};

// Each case lets the coroutine take two steps, makes one change and ticks twice more. A coroutine
// that goes on ends at 4 steps, an ended one stays at 2. Only disabling the component lets it go
// on.
TEST_F(BehaviourCoroutineTest, DeactivationEndsCoroutinesButDisablingDoesNot) {
    struct Case {
        const char* name;
        void (*change)(GameObject& parent, Ticker& ticker);
        bool continues;
    };
    const Case cases[] = {
        {"component disabled", [](GameObject&, Ticker& t) { t.SetEnabled(false); }, true},
        {"own object deactivated", [](GameObject&, Ticker& t) { t.gameObject().SetActive(false); }, false},
        {"parent deactivated", [](GameObject& p, Ticker&) { p.SetActive(false); }, false},
        {"component destroyed", [](GameObject&, Ticker& t) { Destroy(&t); }, false},
        {"parent destroyed", [](GameObject& p, Ticker&) { Destroy(&p); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRuntime();
        GameObject* parent = GameObject::Create("parent");
        GameObject* child = GameObject::Create("child", &parent->transform());
        Ticker* ticker = child->AddComponent<Ticker>();
        // Two of the changes destroy the component, so after the change it may be reached only
        // through this ref, not through the raw pointer.
        const Ref<Ticker> ref(ticker);
        ticker->StartCoroutine(ticker->Count());
        Ticks(2);
        ASSERT_EQ(ticker->steps, 2);
        c.change(*parent, *ticker);
        Ticks(2);
        // Checked in all cases, as a destroyed ticker has no counter left to read.
        EXPECT_EQ(CoroutineScheduler::Main().Count(), c.continues ? 1 : 0);
        if (Ticker* alive = ref.get()) {
            EXPECT_EQ(alive->steps, c.continues ? 4 : 2);
        }
    }
}

// Both changes come before any tick, so the coroutine has to end at the deactivation itself. One
// that was merely paused, or checked only at the next frame, would count 2 steps here.
TEST_F(BehaviourCoroutineTest, ReactivationDoesNotBringCoroutinesBack) {
    GameObject* object = GameObject::Create("object");
    Ticker* ticker = object->AddComponent<Ticker>();
    ticker->StartCoroutine(ticker->Count());
    object->SetActive(false);
    object->SetActive(true);
    Ticks(2);
    EXPECT_EQ(ticker->steps, 0);
}

TEST_F(BehaviourCoroutineTest, StartingOnAnInactiveObjectLogsAnErrorAndStartsNothing) {
    LogCapture capture;
    GameObject* object = GameObject::Create("sleeper");
    Ticker* ticker = object->AddComponent<Ticker>();
    object->SetActive(false);
    // The coroutine has been created by the time the call refuses it, so the invalid handle and
    // the empty scheduler together show that it was not kept.
    EXPECT_FALSE(ticker->StartCoroutine(ticker->Count()).IsValid());
    // The error must name the game object, so that the log tells which one was asleep.
    EXPECT_TRUE(capture.Contains(LogType::Error, "sleeper"));
    EXPECT_EQ(CoroutineScheduler::Main().Count(), 0);
}

// Neither a foreign handle nor stopping everything on another behaviour may reach this coroutine,
// so it takes its step on the next tick. Only when its owner uses the same handle does the count
// stay at 1.
TEST_F(BehaviourCoroutineTest, StopCoroutineOnlyStopsOwnCoroutines) {
    Ticker* mine = GameObject::Create("a")->AddComponent<Ticker>();
    Ticker* theirs = GameObject::Create("b")->AddComponent<Ticker>();
    const CoroutineHandle handle = theirs->StartCoroutine(theirs->Count());
    mine->StopCoroutine(handle);
    mine->StopAllCoroutines();
    Ticks(1);
    EXPECT_EQ(theirs->steps, 1);
    theirs->StopCoroutine(handle);
    Ticks(1);
    EXPECT_EQ(theirs->steps, 1);
}

// The first step falls between Start and Update of frame 1. The second comes after Update of frame
// 2, so code behind a NextFrame wait sees what that frame's Update has done.
TEST_F(BehaviourCoroutineTest, StartRoutineTakesItsFirstStepWhereStartRuns) {
    std::vector<std::string> log;
    auto* flow = GameObject::Create("flow")->AddComponent<FlowOnStart>();
    // Still in time, since Start does not run before the first tick.
    flow->log = &log;
    Ticks(2);
    EXPECT_EQ(log, (std::vector<std::string>{"Start 1", "routine step 1, frame 1", "Update 1", "Update 2",
                                             "routine step 2, frame 2"}));
}

} // namespace Engine::Tests
