/*
 * Covers four small helpers of the application: the log lines of a service, the signals and target
 * of a signal service, the text of two exceptions and the equality of named entries. Log checks
 * run inside a LogCapture, which must exist before the logging call whose entry is read. The tests
 * share no state with one another.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/GameExceptions.h"
#include "Ostrane.Kavi7/app/LoggingServiceBase.h"
#include "Ostrane.Kavi7/app/NamedEntry.h"
#include "Ostrane.Kavi7/app/SignalService.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/signals/SignalBus.h"

namespace Ostrane::Kavi7::App {
namespace {

using Engine::LogCapture;
using Engine::LogType;

class Service : public LoggingServiceBase {};

TEST(LoggingServiceBase, LinesCarryPrefixLevelAndException) {
    LogCapture capture;
    Service unnamed;
    Service named;
    // Only the first argument turns up in the expected lines; "core" appears in none of them.
    named.SetLogPrefix("Settings", "core");
    unnamed.Log("plain");
    named.LogWarning("careful");
    named.LogError("broken");
    const Engine::InvalidOperationException error("disk full");
    // The exception is passed by address and its message follows the text after " | ", giving
    // "save failed | disk full".
    named.LogError("save failed", &error);

    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].type, LogType::Log);
    EXPECT_EQ(entries[0].message, "info: plain");
    EXPECT_EQ(entries[1].type, LogType::Warning);
    EXPECT_EQ(entries[1].message, "[Settings] warning: careful");
    EXPECT_EQ(entries[2].type, LogType::Error);
    EXPECT_EQ(entries[2].message, "[Settings] error: broken");
    EXPECT_EQ(entries[3].message, "[Settings] error: save failed | disk full");
}

TEST(LoggingServiceBase, TwoServicesNeverShareText) {
    LogCapture capture;
    Service a;
    Service b;
    a.SetLogPrefix("A");
    b.SetLogPrefix("B");
    a.Log("one");
    b.Log("two");
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    // The second entry must hold nothing of the first, neither its prefix "A" nor its text "one".
    EXPECT_EQ(entries[1].message, "[B] info: two");
}

TEST(SignalService, FiresTheValueAndToleratesNoSubscriber) {
    Engine::SignalBus bus;
    bus.DeclareSignal<BoolValueSignal>().OptionalSubscriber();
    SignalService service(bus);
    LogCapture capture;
    service.FireValue(true); // nobody listens yet
    EXPECT_EQ(capture.Entries().size(), 0u);

    std::vector<bool> seen;
    auto token = bus.Subscribe<BoolValueSignal>([&](const BoolValueSignal& s) { seen.push_back(s.value); });
    service.FireValue(false);
    service.FireValue(true);
    // The value fired before the subscription is not delivered late: true, false, true were fired
    // and only the last two arrive.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    bus.Unsubscribe(token);
}

TEST(SignalService, TargetIsGoneOnceDestroyed) {
    Engine::SignalBus bus;
    SignalService service(bus);
    EXPECT_FALSE(service.HasTarget());
    auto object = std::make_unique<Engine::Object>();
    service.SetTarget(object.get());
    EXPECT_TRUE(service.HasTarget());
    // The service is not told about the destruction, yet HasTarget() must turn false instead of
    // reporting a dangling pointer.
    object.reset();
    EXPECT_FALSE(service.HasTarget());
}

TEST(GameExceptions, MessagesNameTheValue) {
    const MissingSaveKeyException missing("unlocks");
    // Only the quoted key is searched for, so the wording around it may change without breaking
    // the test.
    EXPECT_NE(std::string(missing.what()).find("'unlocks'"), std::string::npos);
    EXPECT_EQ(missing.key(), "unlocks");
    const ObjectException object("tower_03");
    EXPECT_NE(std::string(object.what()).find("'tower_03'"), std::string::npos);
}

// Adds nothing to its base, so any inequality with a NamedEntry of the same name comes from the
// type alone.
class DerivedEntry : public NamedEntry {
public:
    using NamedEntry::NamedEntry;
};

TEST(NamedEntry, IdentityIsTheNameWithinOneType) {
    const NamedEntry a(std::string("dawn"));
    const NamedEntry sameName(std::string("dawn"));
    const NamedEntry other(std::string("dusk"));
    const NamedEntry noName;
    const NamedEntry alsoNoName;
    const DerivedEntry derived(std::string("dawn"));
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_TRUE(a.Equals(&a));
    EXPECT_TRUE(a == sameName);
    EXPECT_FALSE(a == other);
    EXPECT_TRUE(noName == alsoNoName);
    EXPECT_FALSE(a == derived);
    // Compared in both directions, because a type check made from one side only could make
    // equality depend on the operand order.
    EXPECT_FALSE(derived == a);
    EXPECT_EQ(noName.Hash(), 0u);
    EXPECT_EQ(a.Hash(), sameName.Hash());
    EXPECT_TRUE(NameDiffers(nullptr, "dawn"));
    EXPECT_FALSE(NameDiffers(&a, "dawn"));
    // An entry without a name differs even from the empty name, just as a null entry differs from
    // "dawn".
    EXPECT_TRUE(NameDiffers(&noName, ""));
}

} // namespace
} // namespace Ostrane::Kavi7::App
