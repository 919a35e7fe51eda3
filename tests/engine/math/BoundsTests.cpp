/*
 * Checks Bounds against one fixed box and a few small ones: ray hits, growing and resizing, and
 * containment, distance and overlap. Expected numbers follow from the corner coordinates, and the
 * cases favour boundaries, where inclusive and exclusive comparisons differ.
 */
#include <gtest/gtest.h>

#include "engine/math/Bounds.h"
#include "tests/engine/math/MathTestUtil.h"

namespace Engine {
namespace {

// A box from (-1, 0, -1) to (1, 2, 1).
const Bounds Box{{0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}};

TEST(Bounds, IntersectRayFromOutsideInsideAndMiss) {
    struct Case {
        const char* name;
        Vector3 origin, direction;
        bool hit;
        float distance;
    };
    // Ray directions are normalised, so the diagonal case measures 2·√2 ≈ 2.828 rather than 2.
    // From inside, the distance is negative: the entry face at z = -1 lies 1.5 behind the origin
    // at z = 0.5.
    for (const Case c : {Case{"towards the front face", {0.0f, 1.0f, -5.0f}, Vector3::forward, true, 4.0f},
                         {"diagonal onto an edge", {-3.0f, 1.0f, -3.0f}, {1.0f, 0.0f, 1.0f}, true, 2.8284271f},
                         {"from inside", {0.0f, 1.0f, 0.5f}, Vector3::forward, true, -1.5f},
                         {"box behind the origin", {0.0f, 1.0f, 5.0f}, Vector3::forward, false, 0.0f},
                         {"passes beside", {0.0f, 3.0f, -5.0f}, Vector3::forward, false, 0.0f},
                         {"parallel outside a slab", {5.0f, 1.0f, 0.0f}, Vector3::up, false, 0.0f},
                         {"parallel inside the slabs", {0.5f, -4.0f, 0.5f}, Vector3::up, true, 4.0f},
                         {"grazing the top face", {0.0f, 2.0f, -5.0f}, Vector3::forward, true, 4.0f}}) {
        SCOPED_TRACE(c.name);
        // A starting value that no case expects shows that the call writes the distance on a miss
        // as well, setting it to 0.
        float distance = 123.0f;
        EXPECT_EQ(Box.IntersectRay(Ray(c.origin, c.direction), distance), c.hit);
        EXPECT_NEAR(distance, c.distance, 1e-4f);
        EXPECT_EQ(Box.IntersectRay(Ray(c.origin, c.direction)), c.hit);
    }
}

TEST(Bounds, EncapsulateExpandAndMinMax) {
    // Starts as a single point at the origin, which stays part of the box as it grows.
    Bounds b{Vector3::zero, Vector3::zero};
    b.Encapsulate(Vector3{2.0f, -1.0f, 0.0f});
    // This box runs from (-2, -1, 2) to (0, 1, 4), so the union takes its minimum x and its
    // maximum y and z.
    b.Encapsulate(Bounds{{-1.0f, 0.0f, 3.0f}, {2.0f, 2.0f, 2.0f}});
    EXPECT_TRUE(Near(b.min(), {-2.0f, -1.0f, 0.0f}));
    EXPECT_TRUE(Near(b.max(), {2.0f, 1.0f, 4.0f}));
    EXPECT_TRUE(Near(b.center, {0.0f, 0.0f, 2.0f}));
    // The amount is added to the full size, 1 per side: (4, 2, 4) becomes (6, 4, 6).
    b.Expand(2.0f);
    EXPECT_TRUE(Near(b.size(), {6.0f, 4.0f, 6.0f}));
    b.SetMinMax(Vector3::zero, Vector3::one);
    EXPECT_TRUE(Near(b.extents, {0.5f, 0.5f, 0.5f}));
    // Moving the minimum keeps the maximum in place, so both centre and size change.
    b.SetMin({-1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Near(b.max(), Vector3::one));
    EXPECT_TRUE(Near(b.size(), {2.0f, 1.0f, 1.0f}));
}

TEST(Bounds, ContainmentDistanceAndOverlap) {
    // A corner counts as inside.
    EXPECT_TRUE(Box.Contains({1.0f, 2.0f, -1.0f}));
    EXPECT_FALSE(Box.Contains({1.0001f, 1.0f, 0.0f}));
    EXPECT_TRUE(Near(Box.ClosestPoint({0.5f, 0.5f, 0.5f}), {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(Near(Box.ClosestPoint({5.0f, 1.0f, -3.0f}), {1.0f, 1.0f, -1.0f}));
    // The point lies 3 beyond the box in x and 4 in y.
    EXPECT_FLOAT_EQ(Box.SqrDistance({4.0f, 6.0f, 0.0f}), 9.0f + 16.0f);
    EXPECT_EQ(Box.SqrDistance({0.0f, 1.0f, 0.0f}), 0.0f);
    // This box starts at x = 1, exactly where the other ends, so touching counts as overlap.
    // Starting at 1.1 leaves a gap.
    EXPECT_TRUE(Box.Intersects(Bounds{{2.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}}));
    EXPECT_FALSE(Box.Intersects(Bounds{{2.1f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}}));
    // Equality tolerates tiny differences.
    EXPECT_TRUE(Bounds(Vector3::zero, Vector3::zero) == Bounds(Vector3{1e-6f, 0.0f, 0.0f}, Vector3::zero));
    EXPECT_FALSE(Box == Bounds(Box.center, Vector3::one));
    EXPECT_EQ(Box.ToString(), "Center: (0.00, 1.00, 0.00), Extents: (1.00, 1.00, 1.00)");
}

} // namespace
} // namespace Engine
