/*
 * Drives a trail through simulated frames and checks which points it keeps and what mesh it builds
 * from them. The tests move the trail's object and tick the frame loop, which lets the trail
 * sample its position and drop old points; positionCount and GetPosition then show the result,
 * oldest point first. BuildMesh works from the stored points plus the object's current position.
 * Since sampling happens inside a tick, a move must come before the tick that is meant to record
 * it.
 */
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/render/Mesh.h"
#include "engine/render/effects/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Engine {
namespace {

class TrailRendererTest : public Tests::RuntimeTest {
protected:
    TrailRenderer* MakeTrail(float time = 1.0f, float minDistance = 0.1f) {
        auto* made = GameObject::Create("Trail")->AddComponent<TrailRenderer>();
        made->SetTime(time);
        made->SetMinVertexDistance(minDistance);
        return made;
    }
    // Moves the trail's object by `step` along x, then runs a frame.
    static void MoveAndTick(TrailRenderer& trail, float step, float dt = 0.1f) {
        trail.transform().SetPosition(trail.transform().position() + Vector3(step, 0, 0));
        FrameLoop::Tick(dt);
    }
};

TEST_F(TrailRendererTest, AddsAPointOnceTheObjectMovedFarEnough) {
    struct Case {
        float step;
        int frames, expected;
    };
    // The first tick stores the origin. Steps of 0.0625 then reach the minimum distance of 0.125
    // on every second frame, so nine moves add four points for a total of 5. The last case shows
    // that moving exactly the minimum distance is enough. Powers of two keep the sums exact, and
    // the long lifetime rules out expiry.
    for (const Case c : {Case{0.0625f, 10, 5}, {0.25f, 10, 10}, {0.0f, 10, 1}, {0.125f, 4, 4}}) {
        SCOPED_TRACE(c.step);
        ResetRuntime();
        TrailRenderer* trail = MakeTrail(100.0f, 0.125f);
        for (int i = 0; i < c.frames; ++i) {
            MoveAndTick(*trail, i == 0 ? 0.0f : c.step);
        }
        EXPECT_EQ(trail->positionCount(), c.expected);
        EXPECT_EQ(trail->GetPosition(0), Vector3::zero) << "the first point is where the trail started";
    }
}

TEST_F(TrailRendererTest, PointsExpireAfterTheirTimeEmittingOrNot) {
    TrailRenderer* trail = MakeTrail(1.0f);
    for (int i = 0; i < 20; ++i) {
        MoveAndTick(*trail, 1.0f, 0.25f);
    }
    // The object is at x = 20, and the points at 16 to 20 have ages 1.0 down to 0, so a point
    // whose age equals the lifetime is still kept.
    EXPECT_EQ(trail->positionCount(), 5) << "points of the last second (age 0 to 1)";
    EXPECT_FLOAT_EQ(trail->GetPosition(0).x, 16.0f);
    trail->SetEmitting(false);
    MoveAndTick(*trail, 1.0f, 0.25f);
    EXPECT_EQ(trail->positionCount(), 4);
    EXPECT_FLOAT_EQ(trail->GetPosition(3).x, 20.0f) << "no point added while not emitting";
    // The newest point, at x = 20, was 0.25 old after the previous tick; four more bring it to
    // 1.25, past the lifetime.
    for (int i = 0; i < 4; ++i) {
        MoveAndTick(*trail, 1.0f, 0.25f);
    }
    EXPECT_EQ(trail->positionCount(), 0);
    EXPECT_THROW((void)trail->GetPosition(0), IndexOutOfRangeException);
}

TEST_F(TrailRendererTest, ClearEmptiesTheTrailAndItRestartsFromTheObject) {
    TrailRenderer* trail = MakeTrail(10.0f);
    for (int i = 0; i < 5; ++i) {
        MoveAndTick(*trail, 1.0f);
    }
    ASSERT_EQ(trail->positionCount(), 5);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    EXPECT_EQ(trail->BuildMesh()->vertexCount(), 0);
    // The object stands at x = 5 after the clear, so this tick records 6: the restarted trail has
    // no link back to its earlier points.
    MoveAndTick(*trail, 1.0f);
    ASSERT_EQ(trail->positionCount(), 1);
    EXPECT_FLOAT_EQ(trail->GetPosition(0).x, 6.0f);
}

TEST_F(TrailRendererTest, SamplesAfterLateMovementOfTheSameFrame) {
    TrailRenderer* trail = MakeTrail(10.0f);
    Ref<Transform> moved(&trail->transform());
    float x = 0.0f;
    // The hook moves the object late in the frame, to 1 and then 2. Had the trail sampled before
    // it, the second point would be at x = 1. x is captured by reference and has to outlive both
    // ticks.
    const HookToken lateMover = FrameLoop::AddHook(FramePhase::PostLateUpdate, [moved, &x] {
        if (Transform* t = moved.get()) {
            t->SetPosition({x += 1.0f, 0, 0});
        }
    });
    FrameLoop::Tick(0.1f);
    FrameLoop::Tick(0.1f);
    ASSERT_EQ(trail->positionCount(), 2);
    EXPECT_FLOAT_EQ(trail->GetPosition(1).x, 2.0f);
}

TEST_F(TrailRendererTest, MeshRunsFromEndWidthAtTheOldestToStartWidthAtTheHead) {
    TrailRenderer* trail = MakeTrail(10.0f);
    trail->SetStartWidth(1.0f);
    trail->SetEndWidth(0.0f);
    trail->SetWidthMultiplier(2.0f);
    trail->SetStartColor(Color::red);
    trail->SetEndColor(Color::blue);
    for (int i = 0; i < 3; ++i) {
        MoveAndTick(*trail, 1.0f);
    }
    trail->transform().SetPosition({3.5f, 0, 0}); // the head: not yet a point
    const Mesh* mesh = trail->BuildMesh();
    // Points at 1, 2 and 3 plus the head at 3.5 make four pairs of vertices, with the oldest in 0
    // and 1 and the head in 6 and 7. Three segments of two triangles give 18 indices.
    ASSERT_EQ(mesh->vertexCount(), 8) << "two vertices per point plus the head";
    const auto& normals = mesh->normals();
    // The length of a normal carries half the trail's width at that vertex: 0 × 2 / 2 at the tail
    // and 1 × 2 / 2 = 1 at the head.
    EXPECT_NEAR(normals[0].magnitude(), 0.0f, 1e-5f) << "oldest: end width";
    EXPECT_NEAR(normals[6].magnitude(), 1.0f, 1e-5f) << "head: start width × multiplier, halved";
    EXPECT_FLOAT_EQ(mesh->vertices()[6].x, 3.5f);
    EXPECT_EQ(mesh->colors()[0], Color::blue);
    EXPECT_EQ(mesh->colors()[7], Color::red);
    EXPECT_EQ(mesh->triangles().size(), 18u) << "two triangles per segment";
}

} // namespace
} // namespace Engine
