/*
 * Pins down how SignalBus declares, delivers and drops signals. Most tests fire a signal and
 * compare the recorded calls with an exact list, so order and repetition count as much as
 * delivery. A group with its own fixture changes the subscriptions from inside a running handler,
 * by unsubscribing, subscribing or firing again. The last test links a child bus to a parent and
 * checks what each of them sees.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/signals/SignalBus.h"

namespace Engine {
namespace {

using Engine::LogCapture;
using Engine::LogType;
using Engine::SignalBus;
using Engine::SubscriptionToken;

// A signal with a payload; handlers may take it as an argument or ignore it.
struct SaveCompleted {
    std::string name;
};
// A signal without data, fired by type alone.
struct ToggleUi {};

TEST(SignalBus, FiringWithoutSubscriberWarnsOnlyForRequiredSignals) {
    struct Case {
        bool optional;
        bool subscribed;
        bool warns;
    };
    // Only the pair "not optional, not subscribed" warns; either property by itself is enough to
    // silence it.
    for (const Case test :
         {Case{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "optional " << test.optional << " subscribed " << test.subscribed);
        SignalBus bus;
        auto declaration = bus.DeclareSignal<SaveCompleted>();
        if (test.optional) {
            declaration.OptionalSubscriber();
        }
        int calls = 0;
        if (test.subscribed) {
            bus.Subscribe<SaveCompleted>([&] { ++calls; });
        }
        // Created after declaring and subscribing, so it sees only what Fire logs.
        LogCapture capture;
        bus.Fire(SaveCompleted{"slot"});
        EXPECT_EQ(capture.Count(LogType::Warning), test.warns ? 1u : 0u);
        if (test.warns) {
            // The text contains the full name of the type, so moving or renaming SaveCompleted or
            // its namespaces changes the expected message.
            EXPECT_TRUE(capture.Contains(
                LogType::Warning,
                "Fired signal 'Engine::(anonymous namespace)::SaveCompleted' but no subscriptions found"));
        }
        EXPECT_EQ(calls, test.subscribed ? 1 : 0);
    }
}

TEST(SignalBus, UndeclaredSignalsFailExceptThroughTryFire) {
    SignalBus bus;
    EXPECT_THROW(bus.Fire<ToggleUi>(), Engine::InvalidOperationException);
    EXPECT_THROW(bus.Subscribe<ToggleUi>([] {}), Engine::InvalidOperationException);
    LogCapture capture;
    // TryFire answers false for an undeclared signal and must also stay silent, where Fire throws.
    EXPECT_FALSE(bus.TryFire<ToggleUi>());
    EXPECT_TRUE(capture.Entries().empty());
    bus.DeclareSignal<ToggleUi>();
    EXPECT_THROW(bus.DeclareSignal<ToggleUi>(), Engine::InvalidOperationException);
}

TEST(SignalBus, SubscribersGetThePayloadInSubscriptionOrder) {
    SignalBus bus;
    bus.DeclareSignal<SaveCompleted>();
    std::vector<std::string> received;
    bus.Subscribe<SaveCompleted>([&](const SaveCompleted& signal) { received.push_back("1:" + signal.name); });
    bus.Subscribe<SaveCompleted>([&](const SaveCompleted& signal) { received.push_back("2:" + signal.name); });
    EXPECT_TRUE(bus.TryFire(SaveCompleted{"a"}));
    bus.Fire(SaveCompleted{"b"});
    // Both handlers get "a" before either gets "b": a fire finishes its round of subscribers, in
    // the order they subscribed.
    EXPECT_EQ(received, (std::vector<std::string>{"1:a", "2:a", "1:b", "2:b"}));
}

TEST(SignalBus, UnsubscribeStopsDeliveryAndUnknownTokensAreReported) {
    SignalBus bus;
    bus.DeclareSignal<ToggleUi>().OptionalSubscriber();
    int calls = 0;
    SubscriptionToken token = bus.Subscribe<ToggleUi>([&] { ++calls; });
    bus.Unsubscribe(token);
    bus.Fire<ToggleUi>();
    EXPECT_EQ(calls, 0);
    // The token is used up by the first Unsubscribe. A second try throws, while TryUnsubscribe
    // returns false, as it does for a default token that never belonged to a subscription.
    EXPECT_THROW(bus.Unsubscribe(token), Engine::InvalidOperationException);
    EXPECT_FALSE(bus.TryUnsubscribe(token));
    EXPECT_FALSE(bus.TryUnsubscribe(SubscriptionToken{}));
}

// Three subscribers; the first changes the subscription list while the signal is being delivered.
class SignalBusDispatchTest : public ::testing::Test {
protected:
    // Optional, so a fire that finds no subscriber left is no cause for a warning.
    SignalBusDispatchTest() { bus.DeclareSignal<ToggleUi>().OptionalSubscriber(); }
    // The handler copies the name, because the reference ends with this call. Tokens are stored in
    // call order, so tokens[0] is the first one stored, not necessarily the first subscription on
    // the bus.
    void SubscribeLogger(const std::string& name) {
        tokens.push_back(bus.Subscribe<ToggleUi>([this, name] { calls.push_back(name); }));
    }
    SignalBus bus;
    std::vector<std::string> calls;
    std::vector<SubscriptionToken> tokens;
};

// The handler removes itself while it runs. The first fire records "self" and "next", so the
// removal must not make the bus skip the neighbour; the second fire records "next" alone.
TEST_F(SignalBusDispatchTest, UnsubscribingItselfDuringDispatch) {
    tokens.push_back(bus.Subscribe<ToggleUi>([this] {
        calls.push_back("self");
        bus.Unsubscribe(tokens[0]);
    }));
    SubscribeLogger("next");
    bus.Fire<ToggleUi>();
    bus.Fire<ToggleUi>();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "next", "next"}));
}

TEST_F(SignalBusDispatchTest, UnsubscribingALaterSubscriberDuringDispatchSkipsIt) {
    bus.Subscribe<ToggleUi>([this] {
        calls.push_back("first");
        // This handler's own token isn't stored, so by the time of the fire tokens[0] belongs to
        // "removed", which must not run even though the delivery has already begun.
        bus.Unsubscribe(tokens[0]);
    });
    SubscribeLogger("removed");
    SubscribeLogger("last");
    bus.Fire<ToggleUi>();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
}

TEST_F(SignalBusDispatchTest, SubscribingDuringDispatchTakesEffectOnTheNextFire) {
    bool added = false;
    bus.Subscribe<ToggleUi>([this, &added] {
        calls.push_back("first");
        // Without the flag the second fire would add another set of subscribers.
        if (!added) {
            added = true;
            for (int i = 0; i < 20; ++i) { // enough to move the subscriber list in memory
                bus.Subscribe<ToggleUi>([] {});
            }
            // Still uses the captured fixture after the list has grown, so the bus must keep a
            // running handler intact when its list moves.
            SubscribeLogger("added");
        }
    });
    bus.Fire<ToggleUi>();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    bus.Fire<ToggleUi>();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "added"}));
}

TEST_F(SignalBusDispatchTest, NestedFireWithUnsubscribe) {
    int depth = 0;
    bus.Subscribe<ToggleUi>([this, &depth] {
        calls.push_back("outer " + std::to_string(depth));
        // Compares the old value and raises it before the nested fire: the outer call sees 0 and
        // fires again, the inner call sees 1 and doesn't, which ends the recursion at the second
        // level.
        if (depth++ == 0) {
            bus.Fire<ToggleUi>();
            bus.Unsubscribe(tokens[0]);
        }
    });
    SubscribeLogger("logger");
    bus.Fire<ToggleUi>();
    // The nested fire reached the logger; after the unsubscribe the outer fire no longer does.
    EXPECT_EQ(calls, (std::vector<std::string>{"outer 0", "outer 1", "logger"}));
}

TEST(SignalBus, ChildSeesParentDeclarationsAndDropsItsSubscriptionsOnDispose) {
    SignalBus parent;
    parent.DeclareSignal<SaveCompleted>();
    // The child keeps a link to the parent, which is declared first and so is destroyed last.
    SignalBus child(&parent);
    EXPECT_TRUE(child.IsSignalDeclared<SaveCompleted>());
    std::vector<std::string> received;
    child.Subscribe<SaveCompleted>([&](const SaveCompleted& signal) { received.push_back("child " + signal.name); });
    parent.Subscribe<SaveCompleted>([&](const SaveCompleted& signal) { received.push_back("parent " + signal.name); });
    // A signal fired on either bus reaches the subscribers of both, in subscription order: "child
    // 1" comes before "parent 1" although the parent fired it. After the child's Dispose only
    // "parent 3" arrives.
    parent.Fire(SaveCompleted{"1"});
    child.Fire(SaveCompleted{"2"});
    child.Dispose();
    parent.Fire(SaveCompleted{"3"});
    EXPECT_EQ(received, (std::vector<std::string>{"child 1", "parent 1", "child 2", "parent 2", "parent 3"}));

    // Declarations are visible from parent to child, not the other way round.
    child.DeclareSignal<ToggleUi>();
    EXPECT_FALSE(parent.IsSignalDeclared<ToggleUi>());
}

} // namespace
} // namespace Engine
