/*
 * Runs trigger callbacks through real frames and compares the exact list of calls. The fixture
 * places a trigger box and a separate rigidbody sphere, each with a recorder that writes into one
 * shared event list. A test moves, disables or destroys one side, then steps one frame and reads
 * what was recorded in that step. Since the lists are compared in order, the sequence in which the
 * two sides are told is part of what is tested.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerListener.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Destroy.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace Engine::Tests {
namespace {

// Writes "<label>.<Callback>(<other>)" for each trigger callback.
class TriggerRecorder : public Behaviour, public TriggerListener {
public:
    // Keeps a reference to the list, so the list must outlive the component.
    TriggerRecorder(std::vector<std::string>& events, std::string label) : events(events), label(std::move(label)) {}

    void OnTriggerEnter(Collider& other) override { Record("Enter", &other); }
    void OnTriggerStay(Collider& other) override { Record("Stay", &other); }
    // Exit takes a pointer because the other collider may already be destroyed; Record writes
    // "null" for it.
    void OnTriggerExit(Collider* other) override { Record("Exit", other); }

    bool throwOnEnter = false;

private:
    void Record(const char* callback, Collider* other) {
        // Recorded before the throw, so a failing callback still appears in the list.
        events.push_back(label + "." + callback + "(" + (other == nullptr ? "null" : other->name()) + ")");
        if (throwOnEnter && std::string(callback) == "Enter") {
            throw std::runtime_error("listener failed");
        }
    }

    std::vector<std::string>& events;
    std::string label;
};

class TriggerTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        FrameLoop::Reset();
        // Equal to the frame time that Step passes, so one tick amounts to one fixed step.
        Time::SetFixedDeltaTime(0.02f);
        zone = &Box("zone", Vector3::zero, {4, 4, 4});
        zone->SetIsTrigger(true);
        zone->gameObject().AddComponent<TriggerRecorder>(events, "zone");
        // The zone reaches from -2 to 2 and the sphere has radius 0.5, so at x = 10 they start
        // apart.
        body = &Place("listener", {10, 0, 0});
        body->AddComponent<Rigidbody>();
        body->AddComponent<SphereCollider>();
        body->AddComponent<TriggerRecorder>(events, "listener");
    }
    void TearDown() override {
        // Removes the recorders while the event list they refer to still exists.
        PhysicsTest::TearDown();
        FrameLoop::Reset();
    }

    // One frame with exactly one fixed step; returns the events it produced.
    std::vector<std::string> Step() {
        // Drops events from earlier steps, so each result covers its own frame only.
        events.clear();
        FrameLoop::Tick(0.02f);
        return events;
    }

    using Events = std::vector<std::string>;
    std::vector<std::string> events;
    BoxCollider* zone = nullptr;
    GameObject* body = nullptr;
};

// The first step of contact brings Enter alone; Stay starts with the next one. Coming back after
// an Exit counts as a new Enter.
TEST_F(TriggerTest, EnterStayAndExitOncePerCrossing) {
    EXPECT_EQ(Step(), Events{});
    body->transform().SetPosition({1, 0, 0});
    EXPECT_EQ(Step(), (Events{"zone.Enter(listener)", "listener.Enter(zone)"}));
    EXPECT_EQ(Step(), (Events{"zone.Stay(listener)", "listener.Stay(zone)"}));
    body->transform().SetPosition({10, 0, 0});
    EXPECT_EQ(Step(), (Events{"zone.Exit(listener)", "listener.Exit(zone)"}));
    EXPECT_EQ(Step(), Events{});
    body->transform().SetPosition({-1, 0, 0});
    EXPECT_EQ(Step(), (Events{"zone.Enter(listener)", "listener.Enter(zone)"}));
}

TEST_F(TriggerTest, ExitWhenEitherSideIsDisabledOrDeactivated) {
    body->transform().SetPosition({1, 0, 0});
    Step();
    body->GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_EQ(Step(), (Events{"zone.Exit(listener)", "listener.Exit(zone)"}));
    body->GetComponent<SphereCollider>()->SetEnabled(true);
    EXPECT_EQ(Step(), (Events{"zone.Enter(listener)", "listener.Enter(zone)"}));
    zone->gameObject().SetActive(false);
    EXPECT_EQ(Step(), (Events{"zone.Exit(listener)", "listener.Exit(zone)"}));
    EXPECT_EQ(Step(), Events{});
    zone->gameObject().SetActive(true);
    // The zone is active and overlapping again, but as a solid collider.
    zone->SetIsTrigger(false);
    EXPECT_EQ(Step(), Events{}) << "two solid colliders make no trigger";
}

TEST_F(TriggerTest, DestroyingOneSideSendsExitToTheOther) {
    body->transform().SetPosition({1, 0, 0});
    Step();
    // The object is only marked here and is still alive during the next fixed step, hence one more
    // Stay. In the step after that, the zone gets Exit with null, and the destroyed side hears
    // nothing.
    Destroy(body);
    EXPECT_EQ(Step(), (Events{"zone.Stay(listener)", "listener.Stay(zone)"}))
        << "destroyed at the end of the frame, after the fixed step";
    EXPECT_EQ(Step(), Events{"zone.Exit(null)"});
    EXPECT_EQ(Step(), Events{});
}

TEST_F(TriggerTest, PairsNeedARigidbodyOnOneSide) {
    DestroyImmediate(body->GetComponent<Rigidbody>());
    body->transform().SetPosition({1, 0, 0});
    EXPECT_EQ(Step(), Events{});
    // A rigidbody on the zone's side serves as well, and the pair is noticed although nothing
    // moved.
    zone->gameObject().AddComponent<Rigidbody>();
    EXPECT_EQ(Step(), (Events{"zone.Enter(listener)", "listener.Enter(zone)"}));
}

TEST_F(TriggerTest, ListenersOnTheRigidbodysObjectHearTheirChildColliders) {
    DestroyImmediate(body->GetComponent<SphereCollider>());
    GameObject& child = *GameObject::Create("child", &body->transform());
    child.AddComponent<SphereCollider>();
    child.AddComponent<TriggerRecorder>(events, "child");
    body->transform().SetPosition({1, 0, 0});
    // The zone is told once, about the child's collider. On the other side both the collider's own
    // object and the rigidbody's object hear it, the child first.
    EXPECT_EQ(Step(), (Events{"zone.Enter(child)", "child.Enter(zone)", "listener.Enter(zone)"}));
}

TEST_F(TriggerTest, AThrowingListenerIsLoggedAndTheOthersStillHear) {
    zone->gameObject().GetComponent<TriggerRecorder>()->throwOnEnter = true;
    // Must exist before the step so that it catches the exception logged during it.
    LogCapture logs;
    body->transform().SetPosition({1, 0, 0});
    EXPECT_EQ(Step(), (Events{"zone.Enter(listener)", "listener.Enter(zone)"}));
    EXPECT_TRUE(logs.Contains(LogType::Exception, "listener failed"));
}

} // namespace
} // namespace Engine::Tests
