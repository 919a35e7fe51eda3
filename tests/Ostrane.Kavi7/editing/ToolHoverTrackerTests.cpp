/*
 * Checks how ToolHoverTracker hands the pointer from one hover target to another, and how
 * PointerHit rounds points and looks up its object. The logging targets of a test write into one
 * shared list, so the order of calls across both can be compared. The tracker enters the target
 * given to its constructor and asks the current target's CanRelease before it switches.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/editing/ToolHoverTracker.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Lifecycle.h"

namespace Ostrane::Kavi7::Editing {
namespace {

// Writes every call into a shared log as "A.enter(B)", with "-" for null.
class LoggingTarget final : public IHoverTarget {
public:
    LoggingTarget(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}

    void OnEnter(IHoverTarget* previous) override { log.push_back(name + ".enter(" + NameOf(previous) + ")"); }
    void OnExit(IHoverTarget* next) override { log.push_back(name + ".exit(" + NameOf(next) + ")"); }
    void OnPointer(PointerHit all, PointerHit masked) override {
        log.push_back(name + ".pointer(" + std::to_string(all.point.x) + "," + std::to_string(masked.point.x) + ")");
    }
    Ostran::Core::CursorKind GetCursor() override { return Ostran::Core::CursorKind::System; }
    bool WantsCellHighlight() override { return false; }
    Engine::Vector3 Position() override { return {}; }
    bool CanRelease() override { return releasable; }

    static std::string NameOf(IHoverTarget* target) {
        // A dynamic_cast of null yields null, so a missing target and one of another type both
        // come out as "-".
        auto* logging = dynamic_cast<LoggingTarget*>(target);
        return logging != nullptr ? logging->name : "-";
    }

    std::string name;
    std::vector<std::string>& log;
    // Targets let go by default; a test sets this to false to hold the pointer.
    bool releasable = true;
};

// The constructor already enters A with no previous target, which is the first log entry. Leaving
// B for null logs an exit and no enter, and a tracker without a target can always change.
TEST(ToolHoverTracker, OldTargetHearsTheSwitchBeforeTheNewOneAndEachLearnsTheOther) {
    std::vector<std::string> log;
    LoggingTarget a("A", log);
    LoggingTarget b("B", log);
    ToolHoverTracker tracker(&a);
    tracker.SetTarget(&b);
    tracker.SetTarget(&b); // the current one again: nothing
    tracker.SetTarget(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter(-)", "A.exit(B)", "B.enter(A)", "B.exit(-)"}));
    EXPECT_EQ(tracker.Current(), nullptr);
    EXPECT_TRUE(tracker.CanChangeTarget());
}

TEST(ToolHoverTracker, RequestWhileHeldIsDroppedAndSucceedsOnceReleasable) {
    std::vector<std::string> log;
    LoggingTarget a("A", log);
    LoggingTarget b("B", log);
    ToolHoverTracker tracker(&a);
    a.releasable = false;
    EXPECT_FALSE(tracker.CanChangeTarget());
    tracker.SetTarget(&b);
    EXPECT_EQ(tracker.Current(), &a);
    a.releasable = true;
    // The first request was not queued: nothing happens until it is asked for again.
    EXPECT_EQ(tracker.Current(), &a);
    tracker.SetTarget(&b);
    EXPECT_EQ(tracker.Current(), &b);
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter(-)", "A.exit(B)", "B.enter(A)"}));
}

TEST(ToolHoverTracker, ForwardsBothHitsInOrderOnlyWithATarget) {
    std::vector<std::string> log;
    LoggingTarget a("A", log);
    ToolHoverTracker tracker;
    // Without a target the hits are dropped and not kept for the target set afterwards. The
    // different x values, 1 and 2, would expose swapped arguments; std::to_string prints them with
    // six decimals.
    tracker.ForwardPointer(PointerHit(nullptr, {1, 0, 0}, {}, false), PointerHit(nullptr, {2, 0, 0}, {}, false));
    EXPECT_TRUE(log.empty());
    tracker.SetTarget(&a);
    tracker.ForwardPointer(PointerHit(nullptr, {1, 0, 0}, {}, false), PointerHit(nullptr, {2, 0, 0}, {}, false));
    EXPECT_EQ(log.back(), "A.pointer(1.000000,2.000000)");
}

TEST(PointerHit, RoundsHalvesToEvenAndAMissIsAllZero) {
    const PointerHit hit(nullptr, {2.5f, 0.5f, -1.5f}, {0, 1, 0}, false);
    // Halves go to the even neighbour: 2.5 becomes 2, 0.5 becomes 0 and -1.5 becomes -2. Rounding
    // away from zero would give 3 and 1 for the first two.
    EXPECT_EQ(hit.roundedPoint, Engine::Vector3(2, 0, -2));
    const PointerHit miss;
    EXPECT_EQ(miss.gameObject(), nullptr);
    EXPECT_EQ(miss.point, Engine::Vector3::zero);
    EXPECT_EQ(miss.roundedPoint, Engine::Vector3::zero);
    EXPECT_EQ(miss.normal, Engine::Vector3::zero);
    EXPECT_EQ(miss.GetObjectPosition(true), Engine::Vector3::zero);
}

TEST(PointerHit, ObjectPositionLiesOnTheGroundAndForgetsADestroyedObject) {
    Engine::Lifecycle::ResetAll();
    Engine::GameObject* object = Engine::GameObject::Create("Hit");
    object->transform().SetPosition({2.5f, 7.0f, 3.5f});
    const PointerHit hit(object, {}, {}, false);
    // The object's height of 7 is replaced by 0. With true the other coordinates are rounded as
    // well, halves to even: 2.5 to 2 and 3.5 to 4.
    EXPECT_EQ(hit.GetObjectPosition(false), Engine::Vector3(2.5f, 0, 3.5f));
    EXPECT_EQ(hit.GetObjectPosition(true), Engine::Vector3(2, 0, 4));
    // A hit does not keep its object alive. Once the object is destroyed, the hit reports null and
    // a zero position, as a miss does.
    Engine::DestroyImmediate(object);
    EXPECT_EQ(hit.gameObject(), nullptr);
    EXPECT_EQ(hit.GetObjectPosition(false), Engine::Vector3::zero);
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
