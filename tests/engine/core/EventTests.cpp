/*
 * Pins down how Event and PersistentEvent behave when handlers are added, removed, copied,
 * destroyed or throw, above all while a raise is running. Handlers append a name to a log owned by
 * the fixture, so comparing the log with a list checks both which handlers ran and in what order.
 * Tests that raise more than once often clear the log in between, so that each comparison covers
 * one raise.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/PersistentEvent.h"

using namespace Engine;

namespace {

// Free functions cannot capture the fixture, so they reach its log through this pointer. It is set
// only while a test runs, and FreeA and FreeB must not be called outside that time.
std::vector<std::string>* freeLog = nullptr;

void FreeA(int) {
    freeLog->push_back("freeA");
}
void FreeB(int) {
    freeLog->push_back("freeB");
}

// A plain struct with no Object base. Each entry starts with the instance's name, so two listeners
// using the same method can be told apart in the log.
struct Listener {
    std::string name;
    std::vector<std::string>* log;
    void OnValue(int value) { log->push_back(name + std::to_string(value)); }
    void OnOther(int) { log->push_back(name + "other"); }
};

// The members are public because the actions in ChangesDuringRaise call AddNamed through an
// EventTest pointer, which protected access would not allow from a test's derived class.
class EventTest : public ::testing::Test {
public:
    void SetUp() override { freeLog = &log; }
    void TearDown() override { freeLog = nullptr; }

    // Adds a lambda handler that records its name.
    EventToken AddNamed(Event<int>& event, const std::string& name) {
        return event.Add([this, name](int) { log.push_back(name); });
    }

    std::vector<std::string> log;
};

} // namespace

TEST_F(EventTest, RunsHandlersInAddOrderWithTheArguments) {
    Event<int> event;
    Listener a{"a", &log};
    event.Add(&a, &Listener::OnValue);
    event.Add(FreeA);
    event.Add([this](int v) { log.push_back("lambda" + std::to_string(v)); });
    event.Invoke(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a7", "freeA", "lambda7"}));
    EXPECT_EQ(event.Count(), 3);
}

TEST_F(EventTest, RemovesByTokenAndByIdentity) {
    Event<int> event;
    Listener a{"a", &log};
    Listener b{"b", &log};
    const EventToken lambda = AddNamed(event, "lambda");
    event.Add(&a, &Listener::OnValue);
    event.Add(&b, &Listener::OnValue);
    event.Add(&a, &Listener::OnOther);
    event.Add(FreeA);
    event.Add(FreeB);

    // Six handlers were added and three are removed below, which leaves b's OnValue, a's OnOther
    // and FreeB in their original order.
    EXPECT_TRUE(event.Remove(&a, &Listener::OnValue)); // same object, other method stays
    EXPECT_TRUE(event.Remove(FreeA));
    EXPECT_TRUE(event.Remove(lambda));
    EXPECT_FALSE(event.Remove(lambda));
    EXPECT_FALSE(event.Remove(FreeA));
    // A default-made token belongs to no handler, so removing it reports false and changes
    // nothing.
    EXPECT_FALSE(event.Remove(EventToken{}));
    event.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b1", "aother", "freeB"}));
    EXPECT_EQ(event.Count(), 3);
}

TEST_F(EventTest, RemovalByIdentityTakesTheLastAddedMatch) {
    Event<int> event;
    event.Add(FreeA);
    AddNamed(event, "middle");
    event.Add(FreeA);
    // Removing the first match instead would leave "middle" before "freeA", so the order in the
    // log shows which copy went.
    event.Remove(FreeA);
    event.Invoke(0);
    EXPECT_EQ(log, (std::vector<std::string>{"freeA", "middle"}));
}

// Runs each case on a new event with handlers h0, h1 and h2, where h1 performs the action.
// Removals take effect at once for handlers not yet reached, while an added handler waits for the
// next raise.
TEST_F(EventTest, ChangesDuringRaise) {
    struct Case {
        const char* name;
        // Which handler index (0..2) acts during the raise, and what it does to the event.
        std::function<void(Event<int>&, std::vector<EventToken>&, EventTest*)> action;
        std::vector<std::string> firstRaise;
        std::vector<std::string> secondRaise;
    };
    const std::vector<Case> cases = {
        {"handler removes itself",
         [](Event<int>& e, std::vector<EventToken>& t, EventTest*) { e.Remove(t[1]); },
         {"h0", "h1", "h2"},
         {"h0", "h2"}},
        {"handler removes a later one",
         [](Event<int>& e, std::vector<EventToken>& t, EventTest*) { e.Remove(t[2]); },
         {"h0", "h1"},
         {"h0", "h1"}},
        {"handler removes an earlier one",
         [](Event<int>& e, std::vector<EventToken>& t, EventTest*) { e.Remove(t[0]); },
         {"h0", "h1", "h2"},
         {"h1", "h2"}},
        {"handler adds one",
         [](Event<int>& e, std::vector<EventToken>&, EventTest* self) { self->AddNamed(e, "new"); },
         {"h0", "h1", "h2"},
         {"h0", "h1", "h2", "new"}},
        {"handler clears", [](Event<int>& e, std::vector<EventToken>&, EventTest*) { e.Clear(); }, {"h0", "h1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Event<int> event;
        std::vector<EventToken> tokens;
        // Limits the action to the first raise, so the second one shows the lasting result.
        // Without it, "handler adds one" would add another handler on each raise.
        bool acted = false;
        tokens.push_back(AddNamed(event, "h0"));
        // The tokens are captured by reference: h1 is added before h2's token exists, but by the
        // time of the raise all three are in the list.
        tokens.push_back(event.Add([&](int) {
            log.push_back("h1");
            if (!acted) {
                acted = true;
                c.action(event, tokens, this);
            }
        }));
        tokens.push_back(AddNamed(event, "h2"));
        log.clear();
        event.Invoke(0);
        EXPECT_EQ(log, c.firstRaise);
        log.clear();
        event.Invoke(0);
        EXPECT_EQ(log, c.secondRaise);
    }
}

// Handlers added while the event is raised wait apart from the others until the raise ends: meanwhile
// they still count, can be removed (by identity, the last added first) and are copied, all in add order.
TEST_F(EventTest, HandlersAddedDuringARaiseKeepTheirOrderAndCanBeRemovedOrCopied) {
    Event<int> event;
    std::unique_ptr<Event<int>> copy;
    int countInside = 0;
    bool removedInside = false;
    AddNamed(event, "first");
    const EventToken adder = event.Add([&](int) {
        event.Add(&FreeA);
        event.Add(&FreeB);
        event.Add(&FreeA);
        removedInside = event.Remove(&FreeA);
        // Two handlers from before plus three added makes five, and the removal of the later FreeA
        // leaves four.
        countInside = event.Count();
        copy = std::make_unique<Event<int>>(event);
    });
    event.Invoke(0);
    EXPECT_TRUE(removedInside);
    EXPECT_EQ(countInside, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));

    // The adder has to go before the next raise, or it would add its handlers again and replace
    // the copy.
    event.Remove(adder);
    log.clear();
    event.Invoke(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "freeA", "freeB"}));
    log.clear();
    // A token taken from the original also finds the handler in the copy. The copied adder still
    // refers to the original event, so leaving it in would change that event and not the copy.
    copy->Remove(adder);
    copy->Invoke(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "freeA", "freeB"}));
}

TEST_F(EventTest, ThrowingHandlerPropagatesAndLeavesEventUsable) {
    Event<int> event;
    // Declared ahead of the handler because the lambda reads it by reference during the raise,
    // after Add has filled it in.
    EventToken self;
    bool fail = true;
    AddNamed(event, "before");
    self = event.Add([&](int) {
        // Removing itself before throwing shows that a change made during a raise is kept when the
        // raise ends by an exception: two handlers remain, and the next raise runs both.
        event.Remove(self);
        if (fail) {
            throw std::runtime_error("boom");
        }
    });
    AddNamed(event, "after");
    EXPECT_THROW(event.Invoke(0), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
    EXPECT_EQ(event.Count(), 2);
    log.clear();
    event.Invoke(0);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "after"}));
}

TEST_F(EventTest, HandlerMayDestroyTheEvent) {
    auto event = std::make_unique<Event<int>>();
    AddNamed(*event, "first");
    // The event goes away while its own Invoke is still on the stack, so Invoke must not touch the
    // event or go on to the next handler once this one returns.
    event->Add([&](int) { event.reset(); });
    AddNamed(*event, "never");
    event->Invoke(0);
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST_F(EventTest, NestedRaiseSeesTheSameRules) {
    Event<int> event;
    event.Add([&](int depth) {
        log.push_back("outer" + std::to_string(depth));
        // Only depth 0 raises again, which keeps the recursion to one level. The nested raise
        // starts after the addition and so runs "added"; the outer raise began before it and does
        // not, so the name appears once.
        if (depth == 0) {
            AddNamed(event, "added");
            event.Invoke(1); // runs the handler added just now
        }
    });
    event.Invoke(0);
    EXPECT_EQ(log, (std::vector<std::string>{"outer0", "outer1", "added"}));
}

TEST_F(EventTest, PersistentListenersRunFirstAndSurviveRemoveAll) {
    PersistentEvent<int> event;
    Listener wired{"wired", &log};
    event.AddListener([this](int) { log.push_back("runtime"); });
    // Added second, yet it runs first: persistent listeners come before the runtime ones, which
    // keep their own add order.
    event.AddPersistentListener(&wired, &Listener::OnValue);
    event.AddListener(FreeA);
    event.Invoke(3);
    EXPECT_EQ(log, (std::vector<std::string>{"wired3", "runtime", "freeA"}));

    EXPECT_FALSE(event.RemoveListener(&wired, &Listener::OnValue)); // persistent ones are not runtime listeners
    event.RemoveAllListeners();
    EXPECT_EQ(event.GetPersistentEventCount(), 1);
    EXPECT_EQ(event.GetRuntimeListenerCount(), 0);
    log.clear();
    event.Invoke(4);
    EXPECT_EQ(log, (std::vector<std::string>{"wired4"}));
}

TEST_F(EventTest, PersistentListenerChangingRuntimeListenersDuringRaise) {
    PersistentEvent<int> event;
    EventToken doomed;
    // Runs before the runtime listeners, yet its changes follow the rules of a raise already under
    // way: the removed listener is skipped and the new one has to wait.
    event.AddPersistentListener([&](int) {
        event.RemoveListener(doomed);
        event.AddListener([this](int) { log.push_back("late"); });
    });
    event.AddListener([this](int) { log.push_back("kept"); });
    doomed = event.AddListener([this](int) { log.push_back("doomed"); });
    event.Invoke(0);
    EXPECT_EQ(log, (std::vector<std::string>{"kept"}));
}

namespace {

// Derives from Object, which lets the event notice its destruction and drop its handler, as the
// next test checks.
class Widget : public Engine::Object {
public:
    explicit Widget(std::vector<std::string>* log) : Object("widget"), log(log) {}
    void OnValue(int value) { log->push_back("widget" + std::to_string(value)); }

private:
    std::vector<std::string>* log;
};

} // namespace

TEST_F(EventTest, MemberHandlerOfDestroyedObjectIsDropped) {
    Event<int> event;
    auto widget = std::make_unique<Widget>(&log);
    event.Add(widget.get(), &Widget::OnValue);
    AddNamed(event, "other");
    event.Invoke(1);
    EXPECT_EQ(event.Count(), 2);

    widget.reset();
    // The count drops as soon as the object is destroyed, with no raise or Remove call needed.
    EXPECT_EQ(event.Count(), 1);
    event.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"widget1", "other", "other"}));

    // Destroyed by an earlier handler during the same raise: not called either.
    auto doomed = std::make_unique<Widget>(&log);
    Event<int> second;
    // Added first so that it runs first: the widget is gone before its own handler's turn comes.
    second.Add([&](int) { doomed.reset(); });
    second.Add(doomed.get(), &Widget::OnValue);
    log.clear();
    second.Invoke(3);
    EXPECT_TRUE(log.empty());
}
