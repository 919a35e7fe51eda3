/*
 * Runs behaviours through the phases of a frame and compares the order in which their callbacks
 * report. Recorder appends its label and the callback's name to the fixture's events vector, while
 * small behaviour types with few overrides count calls or append fixed labels. Frame() runs Start,
 * Update and LateUpdate; tests that need to stop between phases call the Lifecycle functions
 * themselves, and fixed steps are always requested separately. Tests clear events after setup so
 * that the expected list starts at the step under test, and loops over several cases also call
 * ResetAll so that objects of one case do not run in the next.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Coroutine.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/ExecutionOrder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "tests/engine/scene/SceneTest.h"

namespace Engine::Tests {
namespace {

using Events = std::vector<std::string>;
using LifecycleTest = SceneTest;

TEST_F(LifecycleTest, AwakeAndOnEnableRunInsideAddComponentStartWaitsForTheFrame) {
    GameObject* object = GameObject::Create("a");
    object->AddComponent<Recorder>(events, "a");
    EXPECT_EQ(events, (Events{"a.Awake", "a.OnEnable"}));
    events.clear();
    Frame();
    Frame();
    // Two frames but a single Start, which comes right before the first Update.
    EXPECT_EQ(events, (Events{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationOnly) {
    GameObject* object = GameObject::Create("a");
    object->SetActive(false);
    auto* enabled = object->AddComponent<Recorder>(events, "on");
    auto* disabled = object->AddComponent<Recorder>(events, "off");
    // Disabled while its object is still asleep, so neither AddComponent nor this call produces an
    // event.
    disabled->SetEnabled(false);
    Frame();
    EXPECT_TRUE(events.empty());

    object->SetActive(true);
    // Activation wakes both behaviours, but the disabled one gets no OnEnable: Awake depends on
    // the object being active, OnEnable on the behaviour being enabled as well.
    EXPECT_EQ(events, (Events{"on.Awake", "on.OnEnable", "off.Awake"}));
    events.clear();
    object->SetActive(false);
    object->SetActive(true);
    // Awake is not repeated, and the disabled behaviour hears nothing of either switch.
    EXPECT_EQ(events, (Events{"on.OnDisable", "on.OnEnable"}));
    events.clear();

    disabled->SetEnabled(true);
    Frame();
    // "off.OnEnable" comes from SetEnabled itself, before the frame. No frame has run since the
    // object became active, so "on" still has its Start pending, and both start together in
    // creation order.
    EXPECT_EQ(events, (Events{"off.OnEnable", "on.Start", "off.Start", "on.Update", "off.Update", "on.LateUpdate",
                              "off.LateUpdate"}));
    EXPECT_TRUE(enabled->isActiveAndEnabled());
}

TEST_F(LifecycleTest, BehaviourDisabledBeforeStartStartsWhenEnabledAgain) {
    auto* recorder = GameObject::Create("a")->AddComponent<Recorder>(events, "a");
    recorder->SetEnabled(false);
    // Drops the events of AddComponent and of the disabling, so the empty list below speaks for
    // the frame alone.
    events.clear();
    Frame();
    EXPECT_TRUE(events.empty());
    recorder->SetEnabled(true);
    Frame();
    // The Start missed while disabled is kept pending and runs in the first frame after enabling,
    // ahead of Update.
    EXPECT_EQ(events, (Events{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, BehaviourMadeDuringUpdateStartsInTheNextFrameBeforeItsFirstUpdate) {
    auto* maker = GameObject::Create("maker")->AddComponent<Recorder>(events, "maker");
    maker->onUpdate = [this](Recorder& self) {
        self.onUpdate = nullptr;
        GameObject::Create("made")->AddComponent<Recorder>(events, "made");
    };
    Frame();
    Frame();
    // In the first frame "made" wakes inside maker's Update but gets neither Update nor
    // LateUpdate. In the second, the Start phase comes before all updates, so "made.Start" stands
    // ahead of "maker.Update".
    EXPECT_EQ(events, (Events{"maker.Awake", "maker.OnEnable", "maker.Start", "maker.Update", "made.Awake",
                              "made.OnEnable", "maker.LateUpdate", "made.Start", "maker.Update", "made.Update",
                              "maker.LateUpdate", "made.LateUpdate"}));
}

TEST_F(LifecycleTest, BehaviourMadeDuringStartStartsInTheSameFrame) {
    auto* maker = GameObject::Create("maker")->AddComponent<Recorder>(events, "maker");
    maker->onStart = [this](Recorder&) { GameObject::Create("made")->AddComponent<Recorder>(events, "made"); };
    events.clear();
    // The Start phase must also pick up behaviours that join while it runs. Stopping after
    // RunUpdate shows that "made" started and updated in the same pass as its maker.
    Lifecycle::RunStart();
    Lifecycle::RunUpdate();
    EXPECT_EQ(events,
              (Events{"maker.Start", "made.Awake", "made.OnEnable", "made.Start", "maker.Update", "made.Update"}));
}

// Adds nothing to Recorder. Execution order is set per type, so a separate type is needed to give
// some recorders another place.
struct Early : Recorder {
    using Recorder::Recorder;
};
struct Late : Recorder {
    using Recorder::Recorder;
};

TEST_F(LifecycleTest, ExecutionOrderSortsEveryPhaseAndTiesKeepCreationOrder) {
    // Lower numbers run first. Recorder has no order set and falls between -20 and 10.
    ExecutionOrder::Set<Early>(-20);
    ExecutionOrder::Set<Late>(10);
    // Created in mixed order, so a list in plain creation order would fail. The digit in each
    // label gives the creation order within its type.
    GameObject::Create("1")->AddComponent<Late>(events, "late1");
    GameObject::Create("2")->AddComponent<Recorder>(events, "default1");
    GameObject::Create("3")->AddComponent<Early>(events, "early1");
    GameObject::Create("4")->AddComponent<Recorder>(events, "default2");
    GameObject::Create("5")->AddComponent<Late>(events, "late2");
    GameObject::Create("6")->AddComponent<Early>(events, "early2");
    Lifecycle::RunStart();
    Lifecycle::RunFixedUpdate();
    Lifecycle::RunUpdate();
    Lifecycle::RunLateUpdate();
    const std::vector<std::string> order{"early1", "early2", "default1", "default2", "late1", "late2"};
    for (const char* phase : {"Start", "FixedUpdate", "Update", "LateUpdate"}) {
        SCOPED_TRACE(phase);
        std::vector<std::string> seen;
        for (const std::string& event : events) {
            // The dot is part of the match: without it, looking for "Update" would also pick up
            // "FixedUpdate" and "LateUpdate".
            if (event.ends_with(std::string(".") + phase)) {
                seen.push_back(event.substr(0, event.find('.')));
            }
        }
        EXPECT_EQ(seen, order);
    }
}

// Behaviours joining the frame lists over several frames, with others leaving in between, still update in
// execution order and then creation order.
TEST_F(LifecycleTest, LaterAdditionsAndRemovalsKeepTheUpdateOrder) {
    ExecutionOrder::Set<Early>(-20);
    ExecutionOrder::Set<Late>(10);
    // Entries are never removed, so an index keeps its meaning after an object is destroyed: d1 0,
    // l1 1, e1 2, l2 3, d2 4, e2 5, d3 6.
    std::vector<Ref<GameObject>> made;
    // The sign of kind picks the type: negative for Early, positive for Late, zero for a plain
    // Recorder.
    const auto add = [&](const char* label, int kind) {
        GameObject* object = GameObject::Create(label);
        if (kind < 0) {
            object->AddComponent<Early>(events, label);
        } else if (kind > 0) {
            object->AddComponent<Late>(events, label);
        } else {
            object->AddComponent<Recorder>(events, label);
        }
        made.emplace_back(object);
    };
    // Runs one frame and returns the labels in the order of their Update calls. Clearing first
    // removes the Awake and OnEnable events of objects added since the last call.
    const auto updates = [&] {
        events.clear();
        Frame();
        Events seen;
        for (const std::string& event : events) {
            if (event.ends_with(".Update")) {
                seen.push_back(event.substr(0, event.find('.')));
            }
        }
        return seen;
    };
    add("d1", 0);
    add("l1", 1);
    add("e1", -1);
    EXPECT_EQ(updates(), (Events{"e1", "d1", "l1"}));
    add("l2", 1);
    add("d2", 0);
    DestroyImmediate(made[0].get()); // d1 leaves a hole among the merged entries
    add("e2", -1);
    // e2 and d2 are newer than l1 but have lower orders, so they have to be merged in ahead of it
    // rather than appended.
    EXPECT_EQ(updates(), (Events{"e1", "e2", "d2", "l1", "l2"}));
    made[2]->SetActive(false); // e1 leaves, then comes back to its old place: the order is by creation
    add("d3", 0);
    EXPECT_EQ(updates(), (Events{"e2", "d2", "d3", "l1", "l2"}));
    made[2]->SetActive(true);
    // Index 3 is l2, so l1 is the one Late behaviour left at the end of the next frame's list.
    DestroyImmediate(made[3].get());
    EXPECT_EQ(updates(), (Events{"e1", "e2", "d2", "d3", "l1"}));
}

TEST_F(LifecycleTest, ActivationBatchWakesByExecutionOrder) {
    ExecutionOrder::Set<Early>(-20);
    ExecutionOrder::Set<Late>(10);
    {
        // Holds back Awake and OnEnable until the batch goes out of scope. The inner block is
        // therefore part of the test: its end is where the three behaviours wake.
        ActivationBatch batch;
        GameObject::Create("1")->AddComponent<Late>(events, "late");
        GameObject::Create("2")->AddComponent<Recorder>(events, "default");
        GameObject::Create("3")->AddComponent<Early>(events, "early");
        EXPECT_TRUE(events.empty());
    }
    // Created as late, default, early and woken in the opposite order. OnEnable follows its own
    // Awake directly instead of waiting until all of them are awake.
    EXPECT_EQ(events, (Events{"early.Awake", "early.OnEnable", "default.Awake", "default.OnEnable", "late.Awake",
                              "late.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheFlushThenOnDisableAndOnDestroy) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    parent->AddComponent<Recorder>(events, "parent");
    auto* childRecorder = child->AddComponent<Recorder>(events, "child");
    Ref<GameObject> parentRef(parent);
    Ref<Recorder> childRef(childRecorder);
    events.clear();

    // Queued twice on purpose: the flush below must still give one OnDisable and one OnDestroy per
    // behaviour.
    Destroy(parent);
    Destroy(parent);
    // Queuing changes nothing yet. References stay valid, and the Start and Update phases below
    // still reach both objects.
    EXPECT_TRUE(parentRef);
    EXPECT_TRUE(childRef);
    EXPECT_EQ(childRef->gameObject().name(), "child");
    Lifecycle::RunStart();
    Lifecycle::RunUpdate();
    EXPECT_EQ(events, (Events{"parent.Start", "child.Start", "parent.Update", "child.Update"}));
    events.clear();

    Lifecycle::FlushDestroys();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    // The whole hierarchy is disabled before its first OnDestroy, parent ahead of child in both
    // passes.
    EXPECT_EQ(events, (Events{"parent.OnDisable", "child.OnDisable", "parent.OnDestroy", "child.OnDestroy"}));
    events.clear();
    Frame();
    EXPECT_TRUE(events.empty());
}

TEST_F(LifecycleTest, QueuedParentAndChildAreEachDestroyedOnce) {
    for (const bool childFirst : {true, false}) {
        SCOPED_TRACE(childFirst ? "child queued first" : "parent queued first");
        // Removes the objects of the previous round, which would otherwise still be there if an
        // expectation had failed.
        Lifecycle::ResetAll();
        events.clear();
        GameObject* parent = GameObject::Create("parent");
        GameObject* child = GameObject::Create("child", &parent->transform());
        parent->AddComponent<Recorder>(events, "parent");
        child->AddComponent<Recorder>(events, "child");
        events.clear();
        Destroy(childFirst ? child : parent);
        Destroy(childFirst ? parent : child);
        Lifecycle::FlushDestroys();
        // With the child queued first, it is finished completely before the parent begins. With
        // the parent first, the child goes along with it, and its own queue entry must then do
        // nothing.
        const Events expected =
            childFirst ? Events{"child.OnDisable", "child.OnDestroy", "parent.OnDisable", "parent.OnDestroy"}
                       : Events{"parent.OnDisable", "child.OnDisable", "parent.OnDestroy", "child.OnDestroy"};
        EXPECT_EQ(events, expected);
    }
}

TEST_F(LifecycleTest, ObjectsStayReadableInsideOnDestroy) {
    GameObject* object = GameObject::Create("keeper");
    auto* recorder = object->AddComponent<Recorder>(events, "a");
    std::string seen;
    bool selfAlive = false;
    // The locals are captured by reference, which works because DestroyImmediate runs this hook
    // before it returns.
    recorder->onDestroy = [&](Recorder& self) {
        seen = self.gameObject().name();
        // A Ref made during OnDestroy must still resolve: the object stops counting as alive after
        // the callback, not before it.
        selfAlive = Ref<Recorder>(&self).get() != nullptr;
    };
    DestroyImmediate(object);
    EXPECT_EQ(seen, "keeper");
    EXPECT_TRUE(selfAlive);
}

TEST_F(LifecycleTest, NeverAwokenBehavioursGetNoOnDestroy) {
    GameObject* object = GameObject::Create("a");
    // Deactivated before the component is added, so Awake never runs and there is nothing for
    // OnDestroy to undo.
    object->SetActive(false);
    object->AddComponent<Recorder>(events, "a");
    DestroyImmediate(object);
    EXPECT_TRUE(events.empty());
}

TEST_F(LifecycleTest, DestroyingDuringUpdateIsSafe) {
    // The two flags give four combinations: immediate chooses DestroyImmediate over Destroy, and
    // destroySelf chooses a, whose Update does the destroying, over b, whose turn is still to
    // come.
    struct Case {
        const char* name;
        bool immediate;
        bool destroySelf;
        Events expected;
    };
    // A deferred victim finishes the frame and goes at the flush. An immediate one has its
    // OnDisable and OnDestroy inside a's Update: if it is a, the loop still goes on to b; if it is
    // b, its Update and LateUpdate are skipped.
    const std::vector<Case> cases{
        {"deferred self",
         false,
         true,
         {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}},
        {"deferred other",
         false,
         false,
         {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable", "b.OnDestroy"}},
        {"immediate self", true, true, {"a.Update", "a.OnDisable", "a.OnDestroy", "b.Update", "b.LateUpdate"}},
        {"immediate other", true, false, {"a.Update", "b.OnDisable", "b.OnDestroy", "a.LateUpdate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lifecycle::ResetAll();
        events.clear();
        auto* a = GameObject::Create("a")->AddComponent<Recorder>(events, "a");
        auto* b = GameObject::Create("b")->AddComponent<Recorder>(events, "b");
        // Start is run and its event cleared up front, so the expected lists can begin with the
        // Update phase.
        Lifecycle::RunStart();
        events.clear();
        // Tracked through a Ref so that the last check can see the victim gone without touching a
        // deleted object.
        Ref<GameObject> victim(c.destroySelf ? &a->gameObject() : &b->gameObject());
        a->onUpdate = [&](Recorder& self) {
            self.onUpdate = nullptr;
            if (c.immediate) {
                DestroyImmediate(victim.get());
            } else {
                Destroy(victim.get());
            }
        };
        Lifecycle::RunUpdate();
        Lifecycle::RunLateUpdate();
        Lifecycle::FlushDestroys();
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(victim);
    }
}

TEST_F(LifecycleTest, DisablingDuringUpdateSkipsTheRestOfTheFrameAndNeverRestarts) {
    auto* a = GameObject::Create("a")->AddComponent<Recorder>(events, "a");
    auto* b = GameObject::Create("b")->AddComponent<Recorder>(events, "b");
    Lifecycle::RunStart();
    events.clear();
    a->onUpdate = [b](Recorder& self) {
        self.onUpdate = nullptr;
        b->gameObject().SetActive(false);
    };
    Frame();
    // a was created first and so updates first. b is deactivated before its turn and loses both
    // its Update and its LateUpdate of this frame.
    EXPECT_EQ(events, (Events{"a.Update", "b.OnDisable", "a.LateUpdate"}));
    events.clear();
    b->gameObject().SetActive(true);
    Frame();
    // b had already started, so coming back gives it OnEnable but no second Start.
    EXPECT_EQ(events, (Events{"b.OnEnable", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, StartMayDestroyOrDeactivateItsOwnObject) {
    auto* destroyer = GameObject::Create("destroyer")->AddComponent<Recorder>(events, "destroyer");
    // Taking the object away during the Start phase must not keep the phase from going on to
    // hider.
    destroyer->onStart = [](Recorder& self) { DestroyImmediate(&self.gameObject()); };
    auto* hider = GameObject::Create("hider")->AddComponent<Recorder>(events, "hider");
    hider->onStart = [](Recorder& self) { self.gameObject().SetActive(false); };
    events.clear();
    LogCapture log;
    Frame();
    // Neither object reaches Update. The destroyer is gone, while the hider still exists but is
    // inactive.
    EXPECT_EQ(events, (Events{"destroyer.Start", "destroyer.OnDisable", "destroyer.OnDestroy", "hider.Start",
                              "hider.OnDisable"}));
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(LifecycleTest, OnDestroyMayDestroyOthersAndItself) {
    auto* a = GameObject::Create("a")->AddComponent<Recorder>(events, "a");
    auto* b = GameObject::Create("b")->AddComponent<Recorder>(events, "b");
    Ref<Recorder> bRef(b);
    a->onDestroy = [&](Recorder& self) {
        // The object is already being destroyed, so this call must have no effect; a second
        // "a.OnDestroy" in the list would show otherwise.
        DestroyImmediate(&self.gameObject());
        // Queued while a flush is under way. The same flush must take it up, as b is expected to
        // be gone when FlushDestroys returns.
        Destroy(bRef.get());
    };
    events.clear();
    Destroy(&a->gameObject());
    Lifecycle::FlushDestroys();
    EXPECT_EQ(events, (Events{"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
    EXPECT_FALSE(bRef);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    GameObject* object = GameObject::Create("a");
    auto* first = object->AddComponent<Recorder>(events, "first");
    object->AddComponent<Recorder>(events, "second");
    Ref<Recorder> firstRef(first);
    events.clear();
    Destroy(first);
    // Until the flush, the component stays attached and is still the first one found.
    EXPECT_EQ(object->GetComponent<Recorder>(), first);
    Lifecycle::FlushDestroys();
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(events, (Events{"first.OnDisable", "first.OnDestroy"}));
    ASSERT_NE(object->GetComponent<Recorder>(), nullptr);
    // The lookup moves on to the remaining recorder, which also keeps receiving callbacks in the
    // frame below.
    EXPECT_EQ(object->GetComponent<Recorder>()->label, "second");
    Frame();
    EXPECT_EQ(events.back(), "second.LateUpdate");
}

TEST_F(LifecycleTest, DestroyingATransformIsRefused) {
    GameObject* object = GameObject::Create("a");
    LogCapture log;
    Destroy(&object->transform());
    DestroyImmediate(&object->transform());
    Lifecycle::FlushDestroys();
    // One error from each call. The flush in between shows that the deferred request was refused
    // as well, not merely postponed.
    EXPECT_EQ(log.Count(LogType::Error), 2u);
    EXPECT_TRUE(IsAlive(&object->transform()));
}

struct StartOnly : Behaviour {
    void Start() override { ++starts; }
    int starts = 0;
};

// Overrides Update as a private member. C++ checks access against the type named in the call, so a
// virtual call through a base class still ends up here.
class PrivateUpdate : public Behaviour {
public:
    int updates = 0;

private:
    void Update() override { ++updates; }
};

TEST_F(LifecycleTest, CallbacksReachBehavioursWhateverTheyOverride) {
    auto* startOnly = GameObject::Create("a")->AddComponent<StartOnly>();
    auto* hidden = GameObject::Create("b")->AddComponent<PrivateUpdate>();
    Frame();
    Frame();
    // Two frames give two Updates but a single Start.
    EXPECT_EQ(startOnly->starts, 1);
    EXPECT_EQ(hidden->updates, 2);
}

// Base for DoubleLate. The separate counters show which of the two callbacks ran and how often.
struct Counting : Behaviour {
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
    int updates = 0;
    int lateUpdates = 0;
};

// Inherits its Update from Counting and replaces LateUpdate.
struct DoubleLate : Counting {
    void LateUpdate() override { lateUpdates += 2; }
};

TEST_F(LifecycleTest, EachTypeGetsItsOwnOverridesEvenThroughABase) {
    auto* base = GameObject::Create("base")->AddComponent<Counting>();
    auto* derived = GameObject::Create("derived")->AddComponent<DoubleLate>();
    Frame();
    Frame();
    EXPECT_EQ(base->updates, 2);
    EXPECT_EQ(base->lateUpdates, 2);
    EXPECT_EQ(derived->updates, 2);
    // Two frames at two each make 4. A result of 2 would mean that the base version ran instead,
    // and 6 that both did.
    EXPECT_EQ(derived->lateUpdates, 4);
}

struct Thrower : Behaviour {
    void Update() override { throw std::runtime_error("broken update"); }
};

TEST_F(LifecycleTest, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    // Created first, so it throws before "good" has its turn; the Update of "good" is then proof
    // that the loop went on.
    GameObject::Create("bad")->AddComponent<Thrower>();
    GameObject::Create("good")->AddComponent<Recorder>(events, "good");
    LogCapture log;
    Frame();
    // The exception's own text must reach the log, filed as an exception and not as an ordinary
    // error.
    EXPECT_TRUE(log.Contains(LogType::Exception, "broken update"));
    EXPECT_NE(std::find(events.begin(), events.end(), "good.Update"), events.end());
}

TEST_F(LifecycleTest, ApplicationMessagesReachActiveEnabledBehaviours) {
    GameObject::Create("on")->AddComponent<Recorder>(events, "on");
    GameObject::Create("off")->AddComponent<Recorder>(events, "off")->SetEnabled(false);
    GameObject* hidden = GameObject::Create("hidden");
    hidden->AddComponent<Recorder>(events, "hidden");
    hidden->SetActive(false);
    events.clear();
    Lifecycle::SendApplicationFocus(false);
    Lifecycle::SendApplicationQuit();
    // Losing focus is reported as "Blur". The disabled behaviour and the one on an inactive object
    // receive neither message.
    EXPECT_EQ(events, (Events{"on.Blur", "on.Quit"}));
}

TEST_F(LifecycleTest, ListenersHearDeactivationAndDestruction) {
    GameObject* object = GameObject::Create("a");
    auto* recorder = object->AddComponent<Recorder>(events, "a");
    std::vector<BehaviourEvent> heard;
    // The listener refers to locals of this test, so it must not be called after they are gone.
    HookToken token = Lifecycle::AddBehaviourListener([&](Behaviour& behaviour, BehaviourEvent event) {
        EXPECT_EQ(&behaviour, recorder);
        heard.push_back(event);
    });
    recorder->SetEnabled(false); // disabling alone is not a deactivation
    object->SetActive(false);
    object->SetActive(true);
    DestroyImmediate(object);
    token.Reset();
    // The behaviour is still disabled when its object is deactivated, yet the listener hears of
    // it. Activation is not reported, and destroying the active object gives Destroyed without
    // another ObjectDeactivated.
    EXPECT_EQ(heard, (std::vector<BehaviourEvent>{BehaviourEvent::ObjectDeactivated, BehaviourEvent::Destroyed}));
}

// Behaviours with few callbacks: whether a type has a Start (or start routine) or not, each of its
// callbacks first runs in the frame it would if every type had one.
struct OnlyUpdate : Behaviour {
    explicit OnlyUpdate(Events& events) : events(events) {}
    void Update() override { events.push_back("update.Update"); }
    // Borrowed: the vector must outlive the behaviour.
    Events& events;
};

struct OnlyLateUpdate : Behaviour {
    explicit OnlyLateUpdate(Events& events) : events(events) {}
    void LateUpdate() override { events.push_back("late.LateUpdate"); }
    Events& events;
};

// Frame() does not run fixed steps, so this one reports only when a test calls RunFixedUpdate.
struct OnlyFixedUpdate : Behaviour {
    explicit OnlyFixedUpdate(Events& events) : events(events) {}
    void FixedUpdate() override { events.push_back("fixed.FixedUpdate"); }
    Events& events;
};

struct OnlyStartRoutine : Behaviour {
    explicit OnlyStartRoutine(Events& events) : events(events) {}
    // Reports and finishes without suspending, so it needs a single run in the Start phase. The
    // co_return is what makes the function a coroutine.
    Coroutine StartRoutine() override {
        events.push_back("routine.Start");
        co_return;
    }
    Events& events;
};

// Overrides nothing and so adds no event. It is there to show that such a type does not disturb
// the others on the same object.
struct NoCallbacks : Behaviour {};

// Makes the probes from inside one of its callbacks, once.
struct ProbeMaker : Behaviour {
    // Names the callback of the maker in which the probes are created.
    enum class When { Update, LateUpdate };
    ProbeMaker(Events& events, When when) : events(events), when(when) {}
    void Update() override { Step("maker.Update", When::Update); }
    void LateUpdate() override { Step("maker.LateUpdate", When::LateUpdate); }
    // Logs the label before making anything, so the maker's own line precedes whatever the probes
    // report.
    void Step(const char* label, When now) {
        events.push_back(label);
        // The made flag limits this to the first matching call; otherwise each later frame would
        // add another set of probes.
        if (now == when && !made) {
            made = true;
            MakeProbes(events);
        }
    }
    // Static so that the test can also create the probes directly, with no maker and hence no
    // maker lines in the events.
    static void MakeProbes(Events& events) {
        GameObject* object = GameObject::Create("probes");
        object->AddComponent<OnlyFixedUpdate>(events);
        object->AddComponent<OnlyUpdate>(events);
        object->AddComponent<OnlyLateUpdate>(events);
        object->AddComponent<OnlyStartRoutine>(events);
        object->AddComponent<NoCallbacks>();
    }
    Events& events;
    When when;
    bool made = false;
};

TEST_F(LifecycleTest, BehavioursWithoutAStartFirstRunWhereTheyWouldWithOne) {
    enum class Made { BetweenFrames, InUpdate, InLateUpdate };
    struct Case {
        Made made;
        Events expected; // over three frames
    };
    // Each round runs a fixed step and then a frame, three times. Probes made in Update or
    // LateUpdate of the first round start in the second, after its fixed step has passed, so
    // "fixed.FixedUpdate" first shows up in the third. Being made in one callback or the other
    // gives the same list.
    const Case cases[] = {
        {Made::BetweenFrames,
         {"routine.Start", "update.Update", "late.LateUpdate",     // fixed steps come before the first Start phase
          "fixed.FixedUpdate", "update.Update", "late.LateUpdate", //
          "fixed.FixedUpdate", "update.Update", "late.LateUpdate"}},
        {Made::InUpdate,
         {"maker.Update", "maker.LateUpdate", // no Update, and no LateUpdate either, in the frame they were made
          "routine.Start", "maker.Update", "update.Update", "maker.LateUpdate", "late.LateUpdate", //
          "fixed.FixedUpdate", "maker.Update", "update.Update", "maker.LateUpdate", "late.LateUpdate"}},
        {Made::InLateUpdate,
         {"maker.Update", "maker.LateUpdate",                                                      //
          "routine.Start", "maker.Update", "update.Update", "maker.LateUpdate", "late.LateUpdate", //
          "fixed.FixedUpdate", "maker.Update", "update.Update", "maker.LateUpdate", "late.LateUpdate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.made));
        Lifecycle::ResetAll();
        events.clear();
        if (c.made == Made::BetweenFrames) {
            ProbeMaker::MakeProbes(events);
        } else {
            GameObject::Create("maker")->AddComponent<ProbeMaker>(
                events, c.made == Made::InUpdate ? ProbeMaker::When::Update : ProbeMaker::When::LateUpdate);
        }
        for (int frame = 0; frame < 3; ++frame) {
            // Has to come before Frame(): in the first round it finds probes that have not been
            // through a Start phase, and they must not respond.
            Lifecycle::RunFixedUpdate();
            Frame();
        }
        EXPECT_EQ(events, c.expected);
    }
}

// A behaviour without a Start that is disabled, or whose object is deactivated, before its first frame
// misses its Updates until it is back, and then gets them from the next frame on, in execution order.
TEST_F(LifecycleTest, BehavioursWithoutAStartFollowEnablingAndOrder) {
    // Places the probe ahead of the recorder, although the recorder is added first.
    ExecutionOrder::Set<OnlyUpdate>(-5);
    GameObject* later = GameObject::Create("later");
    later->AddComponent<Recorder>(events, "recorder");
    auto* probe = later->AddComponent<OnlyUpdate>(events);
    probe->SetEnabled(false);
    Frame();
    EXPECT_EQ(events, (Events{"recorder.Awake", "recorder.OnEnable", "recorder.Start", "recorder.Update",
                              "recorder.LateUpdate"}));
    events.clear();
    // Enabled while its object is active and then deactivated before a frame runs, so the probe
    // joins and leaves again without an Update.
    probe->SetEnabled(true);
    later->SetActive(false);
    Frame();
    EXPECT_EQ(events, (Events{"recorder.OnDisable"}));
    events.clear();
    later->SetActive(true);
    Frame();
    // The recorder does not start again, and the probe's first Update comes ahead of the
    // recorder's because -5 sorts before the recorder's unset order.
    EXPECT_EQ(events, (Events{"recorder.OnEnable", "update.Update", "recorder.Update", "recorder.LateUpdate"}));
}

} // namespace
} // namespace Engine::Tests
