/*
 * Checks the geometry that disc, line and rectangle shapes generate by measuring it rather than by
 * comparing it with stored vertex lists. Most tests put a shape on a fresh object, push parameters
 * through its setters and then call mesh(), whose triangles are summed by Area and whose vertices
 * yield radii, angles or distances to the edges. Expected areas come from plain geometry, with a
 * one percent tolerance where straight segments stand in for a curve. The last test clones a
 * configured disc and compares the vertices of both copies.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/effects/Disc.h"
#include "engine/render/effects/Line.h"
#include "engine/render/effects/Rectangle.h"
#include "engine/render/effects/ShapeRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Engine {
namespace {

constexpr float Pi = Mathf::PI;

// Half the length of the cross product of two edges is a triangle's area whatever its winding or
// tilt, so orientation does not matter. Overlapping triangles would count twice and make the sum
// too large.
float Area(const Mesh& mesh) {
    const auto& v = mesh.vertices();
    const std::vector<int> t = mesh.triangles();
    float area = 0.0f;
    // Adding to i keeps the bound valid for an empty index list, where size() - 2 would wrap
    // around in unsigned arithmetic.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        area += Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).magnitude() * 0.5f;
    }
    return area;
}

// Angle of a point around the origin in [0, 2π).
float AngleOf(Vector3 p) {
    // atan2 returns negative angles below the x axis; adding a full turn maps -π/2 to 3π/2, so arc
    // angles can be compared by plain minimum and maximum.
    const float a = std::atan2(p.y, p.x);
    return a < 0.0f ? a + 2.0f * Pi : a;
}

template <class T>
T* MakeShape() {
    return GameObject::Create("Shape")->AddComponent<T>();
}

using DiscTest = Tests::RuntimeTest;
using LineTest = Tests::RuntimeTest;
using RectangleTest = Tests::RuntimeTest;

TEST_F(DiscTest, ArcEndLimitsTheRingAndTheFilledDisc) {
    struct Case {
        float start, end, fraction;
    };
    // An end of 6π must give the same area as one full turn, and equal start and end must give no
    // area.
    for (const Case c : {Case{0, Pi / 2, 0.25f},
                         {0, Pi, 0.5f},
                         {Pi / 2, Pi, 0.25f},
                         {0, 2 * Pi, 1.0f},
                         {0, 6 * Pi, 1.0f},
                         {0, 0, 0.0f}}) {
        for (const DiscType type : {DiscType::Disc, DiscType::Ring}) {
            SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " ring " << (type == DiscType::Ring));
            auto* disc = MakeShape<Disc>();
            disc->SetType(type);
            disc->SetRadius(2.0f);
            disc->SetThickness(0.5f);
            disc->SetArcStartRadians(c.start);
            disc->SetArcEndRadians(c.end);
            const Mesh& mesh = disc->mesh();
            // With radius 2 and thickness 0.5 the ring spans 1.75 to 2.25, which makes its full
            // area 2π.
            const float fullArea = type == DiscType::Disc ? Pi * 4.0f : Pi * (2.25f * 2.25f - 1.75f * 1.75f);
            EXPECT_NEAR(Area(mesh), fullArea * c.fraction, fullArea * 0.01f);
            // A full circle has no distinct first and last angle, since its end wraps back to 0,
            // and an empty arc has no extent to measure.
            if (c.fraction > 0.0f && c.fraction < 1.0f) {
                float lowest = 10, highest = -10;
                for (const Vector3 v : mesh.vertices()) {
                    // A vertex at the centre has no direction: atan2(0, 0) gives 0, which would
                    // drag the lowest angle to 0 for the arc that starts at π/2.
                    if (v.magnitude() > 1e-4f) {
                        lowest = std::min(lowest, AngleOf(v));
                        highest = std::max(highest, AngleOf(v));
                    }
                }
                EXPECT_NEAR(lowest, c.start, 1e-4f);
                EXPECT_NEAR(highest, c.end, 1e-4f);
            }
        }
    }
}

TEST_F(DiscTest, RingBandIsCentredOnTheRadius) {
    struct Case {
        float radius, thickness, inner, outer;
    };
    // The band reaches half the thickness to either side of the radius. In the second case 0.5 -
    // 1.0 would be negative, so the inner edge stops at 0 while the outer one still reaches 1.5.
    for (const Case c : {Case{1.0f, 0.2f, 0.9f, 1.1f}, {0.5f, 2.0f, 0.0f, 1.5f}}) {
        SCOPED_TRACE(c.thickness);
        auto* disc = MakeShape<Disc>();
        disc->SetType(DiscType::Ring);
        disc->SetRadius(c.radius);
        disc->SetThickness(c.thickness);
        float inner = 10, outer = 0;
        for (const Vector3 v : disc->mesh().vertices()) {
            inner = std::min(inner, v.magnitude());
            outer = std::max(outer, v.magnitude());
            EXPECT_FLOAT_EQ(v.z, 0.0f);
        }
        EXPECT_NEAR(inner, c.inner, 1e-5f);
        EXPECT_NEAR(outer, c.outer, 1e-5f);
    }
}

TEST_F(DiscTest, ChangingTheRadiusRebuildsTheMeshButColourDoesNot) {
    auto* disc = MakeShape<Disc>();
    disc->SetRadius(1.0f);
    const float before = Area(disc->mesh());
    disc->SetColor(Color::red);
    EXPECT_FLOAT_EQ(Area(disc->mesh()), before);
    EXPECT_EQ(disc->color(), Color::red);
    // mesh() was already read at radius 1, so an outdated mesh would show here: doubling the
    // radius must quadruple the area.
    disc->SetRadius(2.0f);
    EXPECT_NEAR(Area(disc->mesh()), before * 4.0f, before * 0.01f);
    EXPECT_NEAR(disc->bounds().size().x, 4.0f, 1e-4f) << "bounds follow the new geometry";
}

TEST_F(LineTest, IsABandOfItsThicknessBetweenItsEnds) {
    struct Case {
        Vector3 start, end;
        float thickness, area;
    };
    // The area is length times thickness, for example 3 × 0.1 = 0.3. The third line runs along z,
    // where a sideways offset made by crossing with the z axis would collapse, and the last has no
    // length and so no area.
    for (const Case c : {Case{{0, 0, 0}, {2, 0, 0}, 0.5f, 1.0f},
                         {{1, 1, 0}, {1, 4, 0}, 0.1f, 0.3f},
                         {{0, 0, 0}, {0, 0, 3}, 0.2f, 0.6f},
                         {{1, 1, 1}, {1, 1, 1}, 0.2f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.end.x << "," << c.end.y << "," << c.end.z);
        auto* line = MakeShape<Line>();
        line->SetStart(c.start);
        line->SetEnd(c.end);
        line->SetThickness(c.thickness);
        EXPECT_NEAR(Area(line->mesh()), c.area, 1e-4f);
        for (const Vector3 v : line->mesh().vertices()) {
            const float toStart = Vector3::Distance(v, c.start);
            const float toEnd = Vector3::Distance(v, c.end);
            EXPECT_NEAR(std::min(toStart, toEnd), c.thickness * 0.5f, 1e-4f) << "corners sit beside the ends";
        }
    }
}

TEST_F(RectangleTest, FilledOrBorderedInsideItsEdges) {
    struct Case {
        Vector2 size;
        bool filled;
        float thickness, area;
    };
    // The border grows inwards: 0.1 on both sides leaves a 1.8 × 0.8 hole. At 0.6 the two borders
    // together exceed the height of 1, so the hole vanishes and the area is that of the filled
    // rectangle.
    for (const Case c : {Case{{2, 1}, true, 0.1f, 2.0f},
                         {{2, 1}, false, 0.1f, 2.0f - 1.8f * 0.8f},
                         {{2, 1}, false, 0.6f, 2.0f},
                         {{0, 1}, true, 0.1f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.filled << " " << c.thickness);
        auto* rectangle = MakeShape<Rectangle>();
        rectangle->SetSize(c.size);
        rectangle->SetFilled(c.filled);
        rectangle->SetThickness(c.thickness);
        EXPECT_NEAR(Area(rectangle->mesh()), c.area, 1e-4f);
        for (const Vector3 v : rectangle->mesh().vertices()) {
            EXPECT_LE(std::fabs(v.x), c.size.x * 0.5f + 1e-5f);
            EXPECT_LE(std::fabs(v.y), c.size.y * 0.5f + 1e-5f);
        }
    }
}

TEST_F(DiscTest, ACloneDrawsTheSameShapeInTheSameColour) {
    auto* disc = MakeShape<Disc>();
    disc->SetType(DiscType::Ring);
    disc->SetRadius(3.0f);
    disc->SetArcEndRadians(Pi);
    disc->SetColor(Color::cyan);
    GameObject* copy = Instantiate(disc->gameObject());
    auto* cloned = copy->GetComponent<Disc>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->color(), Color::cyan);
    // Exact equality is meant: the same radius, type and arc have to yield identical vertices, not
    // just similar ones.
    EXPECT_EQ(cloned->mesh().vertices(), disc->mesh().vertices());
}

} // namespace
} // namespace Engine
