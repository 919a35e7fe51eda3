/*
 * Tests the shortcuts that tween a Transform's position, scale and rotation. Each test makes scene
 * objects, starts tweens on their transforms, advances the Normal update by hand and compares the
 * transform with a value worked out beforehand. Tables cover the move, scale and rotate variants;
 * separate tests deal with parents, snapping, punch and shake, and with finding or dropping tweens
 * through the transform they act on. Scene and tween state are static, so the fixture resets both
 * around each test.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "tests/engine/support/ExpectNear.h"

namespace Engine {
namespace {

class TransformTweensTest : public testing::Test {
protected:
    // Both resets also run before a test, so it does not depend on what ran earlier in the same
    // process.
    void SetUp() override {
        Lifecycle::ResetAll();
        TweenManager::Clear();
    }
    // Tweens go first, so that none still refers to a transform when the scene state is reset.
    void TearDown() override {
        TweenManager::Clear();
        Lifecycle::ResetAll();
    }

    // Passes the same delta as scaled and unscaled time, as if the time scale were 1.
    static void Step(float dt) { TweenManager::Update(UpdateType::Normal, dt, dt); }

    // Returns a reference into the created object; the caller does not own it, and it must not be
    // used after that object is destroyed.
    static Transform& Make() { return GameObject::Create("moved")->transform(); }
};

using Tests::ExpectNear;

// Compares the angle between the rotations rather than their components, because different
// components can describe one rotation: a yaw of 270 equals a yaw of -90.
void ExpectSameRotation(Quaternion actual, Quaternion expected) {
    EXPECT_NEAR(Quaternion::Angle(actual, expected), 0.f, 0.05f);
}

TEST_F(TransformTweensTest, MovesAndScalesHalfWay) {
    // `start` launches the tween under test and `read` picks the property to compare, so world
    // moves are checked in world space and local moves in local space.
    struct Case {
        const char* name;
        std::function<Tween(Transform&)> start;
        std::function<Vector3(const Transform&)> read;
        Vector3 halfWay;
    };
    const auto position = [](const Transform& t) { return t.position(); };
    const auto local = [](const Transform& t) { return t.localPosition(); };
    const auto scale = [](const Transform& t) { return t.localScale(); };
    // A new transform sits at position 0 with scale 1, so moves are half their end value while
    // scales are the mean of 1 and the end: DOScale to {3, 1, 0} gives {2, 1, 0.5}. The
    // single-axis variants must leave the other two axes as they were.
    const Case cases[] = {
        {"DOMove",
         [](Transform& t) {
             return DOMove(t, {4.f, 2.f, 0.f}, 1.f);
         },
         position,
         {2.f, 1.f, 0.f}},
        {"DOMoveX", [](Transform& t) { return DOMoveX(t, 4.f, 1.f); }, position, {2.f, 0.f, 0.f}},
        {"DOMoveY", [](Transform& t) { return DOMoveY(t, 4.f, 1.f); }, position, {0.f, 2.f, 0.f}},
        {"DOMoveZ", [](Transform& t) { return DOMoveZ(t, 4.f, 1.f); }, position, {0.f, 0.f, 2.f}},
        {"DOLocalMove",
         [](Transform& t) {
             return DOLocalMove(t, {0.f, 0.f, -2.f}, 1.f);
         },
         local,
         {0.f, 0.f, -1.f}},
        {"DOLocalMoveX", [](Transform& t) { return DOLocalMoveX(t, -4.f, 1.f); }, local, {-2.f, 0.f, 0.f}},
        {"DOLocalMoveY", [](Transform& t) { return DOLocalMoveY(t, -4.f, 1.f); }, local, {0.f, -2.f, 0.f}},
        {"DOLocalMoveZ", [](Transform& t) { return DOLocalMoveZ(t, -4.f, 1.f); }, local, {0.f, 0.f, -2.f}},
        {"DOScale",
         [](Transform& t) {
             return DOScale(t, {3.f, 1.f, 0.f}, 1.f);
         },
         scale,
         {2.f, 1.f, 0.5f}},
        {"DOScale uniform", [](Transform& t) { return DOScale(t, 0.f, 1.f); }, scale, {0.5f, 0.5f, 0.5f}},
        {"DOScaleX", [](Transform& t) { return DOScaleX(t, 3.f, 1.f); }, scale, {2.f, 1.f, 1.f}},
        {"DOScaleY", [](Transform& t) { return DOScaleY(t, 3.f, 1.f); }, scale, {1.f, 2.f, 1.f}},
        {"DOScaleZ", [](Transform& t) { return DOScaleZ(t, 3.f, 1.f); }, scale, {1.f, 1.f, 2.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own object: the 1 s tween of the previous case is only half done and
        // keeps writing to its transform during the next step.
        Transform& transform = Make();
        // Under the default OutQuad, half the time would give 0.75 of the way instead of 0.5.
        c.start(transform).SetEase(Ease::Linear);
        Step(0.5f);
        ExpectNear(c.read(transform), c.halfWay);
    }
}

// Both tweens run together. The child's local y goes to 2 while the parent carries it from x 10 to
// 0, so the world position ends at {0, 2, 0}; a local move that held on to the child's world x
// would miss it.
TEST_F(TransformTweensTest, LocalMovesFollowTheParent) {
    Transform& parent = Make();
    parent.SetPosition({10.f, 0.f, 0.f});
    Transform& child = GameObject::Create("child", &parent)->transform();
    DOLocalMoveY(child, 2.f, 1.f).SetEase(Ease::Linear);
    DOMoveX(parent, 0.f, 1.f).SetEase(Ease::Linear);
    Step(1.f);
    ExpectNear(child.position(), {0.f, 2.f, 0.f});
}

TEST_F(TransformTweensTest, SnappingRoundsPositions) {
    Transform& transform = Make();
    // The last argument turns snapping on. The rounding applies to the position written, while the
    // tween's progress stays exact: 3 * 0.4 = 1.2 is written as 1, then 3 * 0.6 = 1.8 as 2.
    DOMove(transform, {3.f, 0.f, 0.f}, 1.f, true).SetEase(Ease::Linear);
    Step(0.4f); // 1.2 -> 1
    ExpectNear(transform.position(), {1.f, 0.f, 0.f});
    Step(0.2f); // 1.8 -> 2
    ExpectNear(transform.position(), {2.f, 0.f, 0.f});
}

TEST_F(TransformTweensTest, RotateModes) {
    struct Case {
        RotateMode mode;
        Vector3 angles;
        Quaternion start, halfWay, end;
    };
    // A tilted start is what tells the two add modes apart: turning about the object's own axis
    // multiplies on the right, about the world's axis on the left. From identity both would give
    // the same result.
    const Quaternion pitched = Quaternion::Euler(90.f, 0.f, 0.f);
    // FastBeyond360 takes the angles literally, so half of 270 is 135, where Fast passes through
    // -45. The add modes treat the angles as a turn on top of the start, half of 90 being 45.
    const Case cases[] = {
        // The short way round: 270 degrees of yaw is reached by turning back 90.
        {RotateMode::Fast,
         {0.f, 270.f, 0.f},
         Quaternion::identity,
         Quaternion::Euler(0.f, -45.f, 0.f),
         Quaternion::Euler(0.f, 270.f, 0.f)},
        {RotateMode::FastBeyond360,
         {0.f, 270.f, 0.f},
         Quaternion::identity,
         Quaternion::Euler(0.f, 135.f, 0.f),
         Quaternion::Euler(0.f, 270.f, 0.f)},
        {RotateMode::LocalAxisAdd,
         {0.f, 90.f, 0.f},
         pitched,
         pitched * Quaternion::Euler(0.f, 45.f, 0.f),
         pitched * Quaternion::Euler(0.f, 90.f, 0.f)},
        {RotateMode::WorldAxisAdd,
         {0.f, 90.f, 0.f},
         pitched,
         Quaternion::Euler(0.f, 45.f, 0.f) * pitched,
         Quaternion::Euler(0.f, 90.f, 0.f) * pitched},
        // Two whole turns end where they began.
        {RotateMode::LocalAxisAdd, {0.f, 720.f, 0.f}, pitched, pitched, pitched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Transform& transform = Make();
        // The start rotation has to be in place before the tween starts, because the add modes
        // build on it.
        transform.SetRotation(c.start);
        DORotate(transform, c.angles, 1.f, c.mode).SetEase(Ease::Linear);
        Step(0.5f);
        ExpectSameRotation(transform.rotation(), c.halfWay);
        Step(0.5f);
        ExpectSameRotation(transform.rotation(), c.end);
    }
}

TEST_F(TransformTweensTest, LocalRotationsAndQuaternions) {
    Transform& parent = Make();
    parent.SetRotation(Quaternion::Euler(0.f, 90.f, 0.f));
    Transform& child = GameObject::Create("child", &parent)->transform();
    // The parent is already turned by 90, so a local 90 gives the child 180 in world space.
    DOLocalRotate(child, {0.f, 90.f, 0.f}, 1.f).SetEase(Ease::Linear);
    Step(1.f);
    ExpectSameRotation(child.rotation(), Quaternion::Euler(0.f, 180.f, 0.f));
    // The first tween ended and was auto-killed at 1 s, so it does not compete with this one. The
    // child's world rotation becomes identity only if both its local rotation and the parent's get
    // there.
    DOLocalRotateQuaternion(child, Quaternion::identity, 1.f).SetEase(Ease::Linear);
    DORotateQuaternion(parent, Quaternion::identity, 1.f).SetEase(Ease::Linear);
    Step(1.f);
    ExpectSameRotation(child.rotation(), Quaternion::identity);
}

TEST_F(TransformTweensTest, PunchAndShakeEndWhereTheyStarted) {
    Transform& transform = Make();
    transform.SetPosition({1.f, 2.f, 3.f});
    DOPunchScale(transform, {0.5f, 0.5f, 0.5f}, 0.5f);
    DOShakePosition(transform, 0.5f, 2.f);
    // Both effects last 0.5 s. At 0.1 s they must have moved the transform; the second step goes
    // past their end, to 0.6 s, where the original values must be back.
    Step(0.1f);
    EXPECT_FALSE(transform.localScale().Equals(Vector3::one));
    EXPECT_FALSE(transform.position().Equals(Vector3{1.f, 2.f, 3.f}));
    Step(0.5f);
    ExpectNear(transform.localScale(), Vector3::one);
    ExpectNear(transform.position(), {1.f, 2.f, 3.f});
}

TEST_F(TransformTweensTest, KillByTransformAndDestroyedTransforms) {
    Transform& first = Make();
    Transform& second = Make();
    DOMove(first, {1.f, 0.f, 0.f}, 1.f);
    DOScale(first, 2.f, 1.f);
    Tween survivor = DOScale(second, 2.f, 1.f).SetEase(Ease::Linear);
    EXPECT_TRUE(TweenManager::IsTweening(&first));
    // The shortcuts make the transform the tween's target, so one call finds both the move and the
    // scale.
    EXPECT_EQ(TweenManager::Kill(&first), 2);
    EXPECT_FALSE(TweenManager::IsTweening(&first));

    Tween doomed = DOMove(second, {5.f, 0.f, 0.f}, 1.f);
    Destroy(&second.gameObject());
    // Carries out the pending destroy before the next update. That update then drops both tweens
    // on the second transform.
    Lifecycle::FlushDestroys(); // the transform is gone now
    Step(0.5f);
    EXPECT_FALSE(doomed.IsActive());
    EXPECT_FALSE(survivor.IsActive());
    EXPECT_EQ(TweenManager::TotalActiveTweens(), 0);
}

} // namespace
} // namespace Engine
