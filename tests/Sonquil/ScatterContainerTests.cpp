/*
 * Checks the geometry and timing of a container that scatters sounds around a centre.
 * ComputePoints draws a start on a ring and derives the target from it, IsWithin compares two
 * positions axis by axis, and NextInterval draws a waiting time. Random results are tested against
 * their bounds over many draws, with a fixed seed.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Sonquil/ScatterContainer.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Sonquil::Tests {

using ScatterContainerTest = Engine::Tests::RuntimeTest;

// Spawn points lie on the ring in the centre's local x-y plane; targets on the end ring, pushed ahead
// along the centre's forward axis.
TEST_F(ScatterContainerTest, DrawsSpawnPointsOnTheRingAndTargetsAheadOfThem) {
    Engine::Random::InitState(7);
    Engine::GameObject* centre = Engine::GameObject::Create("Centre");
    // The centre is moved and turned, so points worked out in world axes or around the origin
    // would fail.
    centre->transform().SetPosition({10.0f, 0.0f, 5.0f});
    centre->transform().SetRotation(Engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    ScatterContainer scatter;
    scatter.minRadius = 2.0f;
    scatter.maxRadius = 4.0f;
    scatter.endRadius = 8.0f;
    scatter.travelDistance = 3.0f;
    for (int i = 0; i < 50; ++i) {
        const auto [start, target] = scatter.ComputePoints(centre->transform());
        const Engine::Vector3 offset = start - centre->transform().position();
        const float r = offset.magnitude();
        EXPECT_GE(r, 2.0f - 1e-4f);
        EXPECT_LE(r, 4.0f + 1e-4f);
        EXPECT_NEAR(Engine::Vector3::Dot(offset, centre->transform().forward()), 0.0f, 1e-4f) << "in the ring plane";
        // The offset grows by endRadius / maxRadius, 8 / 4 = 2: a start at radius 3 leads to a
        // target at radius 6, then 3 units ahead.
        const Engine::Vector3 expected =
            centre->transform().position() + offset * 2.0f + centre->transform().forward() * 3.0f;
        EXPECT_NEAR((target - expected).magnitude(), 0.0f, 1e-3f);
    }
}

TEST_F(ScatterContainerTest, ARingWithoutOuterRadiusKeepsFiniteTargets) {
    Engine::GameObject* centre = Engine::GameObject::Create("Centre");
    ScatterContainer scatter;
    scatter.minRadius = 0.0f;
    // The outer radius is the divisor of that scale, so 0 must not let infinities or NaN into the
    // target.
    scatter.maxRadius = 0.0f;
    const auto [start, target] = scatter.ComputePoints(centre->transform());
    EXPECT_TRUE(std::isfinite(target.x) && std::isfinite(target.y) && std::isfinite(target.z));
    // The offset is zero, so what remains is the default travel distance of 2 along the unturned
    // forward axis.
    EXPECT_NEAR((target - (start + Engine::Vector3::forward * 2.0f)).magnitude(), 0.0f, 1e-5f);
}

TEST_F(ScatterContainerTest, IsWithinIsStrictOnDepthOnly) {
    struct Case {
        Engine::Vector3 b;
        bool within;
    };
    // A difference equal to the limit of 1 passes on x and y but not on z, where -0.99 still does;
    // the sign makes no difference.
    for (const Case c : {Case{{1.0f, 1.0f, 0.5f}, true},
                         {{1.0f, 0.0f, 1.0f}, false},
                         {{1.1f, 0.0f, 0.0f}, false},
                         {{0.0f, -1.0f, -0.99f}, true}}) {
        SCOPED_TRACE(testing::Message() << c.b.x << " " << c.b.y << " " << c.b.z);
        EXPECT_EQ(ScatterContainer::IsWithin({0.0f, 0.0f, 0.0f}, c.b, 1.0f), c.within);
    }
    Engine::Random::InitState(3);
    ScatterContainer scatter;
    for (int i = 0; i < 20; ++i) {
        // The limits of 1 and 2 are the container's defaults, as the test sets none.
        const float wait = scatter.NextInterval();
        EXPECT_GE(wait, 1.0f);
        EXPECT_LE(wait, 2.0f);
    }
}

} // namespace Sonquil::Tests
