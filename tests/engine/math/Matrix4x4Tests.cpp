/*
 * Checks Matrix4x4 against results worked out independently, from quaternion and vector arithmetic
 * or from known corners of a view volume. The transform and inverse tests share one read-only
 * table of poses, while the projection, look-at and element tests use their own numbers.
 * Comparisons go through Near with a tolerance chosen for the size of the values, and plain
 * equality is kept for results that should be exact.
 */
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/math/Matrix4x4.h"
#include "tests/engine/math/MathTestUtil.h"

namespace Engine {
namespace {

// One input for Matrix4x4::TRS, with the rotation given as Euler angles in degrees.
struct Pose {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

// The rows cover the identity, uneven scale, a large translation that costs float precision, and a
// mirrored x axis with a negative determinant.
const Pose Poses[] = {
    {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
    {{10.0f, -2.0f, 3.5f}, {30.0f, 45.0f, 60.0f}, {2.0f, 0.5f, 3.0f}},
    {{-1000.0f, 20.0f, 512.0f}, {-80.0f, 170.0f, 5.0f}, {0.25f, 4.0f, 1.0f}},
    {{1.0f, 2.0f, 3.0f}, {0.0f, 90.0f, 0.0f}, {-1.0f, 2.0f, 2.0f}},
};

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
    for (const Pose& p : Poses) {
        SCOPED_TRACE(p.euler.ToString());
        const Quaternion q = Quaternion::Euler(p.euler);
        const Matrix4x4 m = Matrix4x4::TRS(p.position, q, p.scale);
        for (const Vector3 v : {Vector3{1.0f, 2.0f, 3.0f}, Vector3{-4.0f, 0.5f, 0.0f}}) {
            // The expected point applies scale, rotation and translation one at a time without a
            // matrix, so an error in the order inside TRS cannot cancel out.
            const Vector3 expected = q * Vector3::Scale(v, p.scale) + p.position;
            EXPECT_TRUE(Near(m.MultiplyPoint3x4(v), expected, 1e-3f));
            EXPECT_TRUE(Near(m.MultiplyPoint(v), expected, 1e-3f));
            // Directions take scale and rotation but no translation, hence no position in the
            // expected value.
            EXPECT_TRUE(Near(m.MultiplyVector(v), q * Vector3::Scale(v, p.scale), 1e-3f));
        }
        // The rightmost factor acts first, so this product also scales, then rotates, then
        // translates.
        EXPECT_TRUE(Near(Matrix4x4::Translate(p.position) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(p.scale), m));
    }
}

TEST(Matrix4x4, InverseUndoesTrsWithNonUniformScale) {
    for (const Pose& p : Poses) {
        SCOPED_TRACE(p.euler.ToString());
        const Matrix4x4 m = Matrix4x4::TRS(p.position, Quaternion::Euler(p.euler), p.scale);
        const Matrix4x4 inverse = m.inverse();
        // Both orders are checked because each product rounds differently.
        EXPECT_TRUE(Near(inverse * m, Matrix4x4::identity, 1e-3f));
        EXPECT_TRUE(Near(m * inverse, Matrix4x4::identity, 1e-3f));
        const Vector3 v{7.0f, -3.0f, 2.0f};
        // The tolerance is wider here because the point travels through coordinates near 1000 and
        // back, which loses digits.
        EXPECT_TRUE(Near(inverse.MultiplyPoint3x4(m.MultiplyPoint3x4(v)), v, 1e-2f));
        // A rotation has determinant 1 and translation adds nothing, so the scale factors alone
        // remain: 2 * 0.5 * 3 = 3 for the second pose and -4 for the mirrored one.
        EXPECT_NEAR(m.determinant(), p.scale.x * p.scale.y * p.scale.z, 1e-3f);
    }
}

// Flattening y gives a determinant of 0, so no inverse exists. The zero matrix is returned in
// place of infinities or NaN.
TEST(Matrix4x4, SingularInverseIsZero) {
    const Matrix4x4 flat = Matrix4x4::Scale({1.0f, 0.0f, 1.0f});
    EXPECT_EQ(flat.determinant(), 0.0f);
    EXPECT_TRUE(flat.inverse() == Matrix4x4::zero);
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarPlanesToMinusAndPlusOne) {
    const float nearPlane = 0.3f;
    const float farPlane = 1000.0f;
    const Matrix4x4 m = Matrix4x4::Perspective(60.0f, 16.0f / 9.0f, nearPlane, farPlane);
    // The tangent of half the 60 degree field of view is the half height of the frustum at
    // distance 1; multiplying by the depth gives it at other distances.
    const float halfHeight = std::tan(30.0f * Mathf::Deg2Rad);
    for (const float depth : {nearPlane, farPlane}) {
        SCOPED_TRACE(depth);
        const float expectedZ = depth == nearPlane ? -1.0f : 1.0f;
        // The camera looks along -z, so a point in front of it has a negative z.
        EXPECT_TRUE(Near(m.MultiplyPoint({0.0f, 0.0f, -depth}), {0.0f, 0.0f, expectedZ}, 1e-4f));
        // The top-right corner of the frustum lands on the corner of clip space.
        const Vector3 corner{halfHeight * depth * 16.0f / 9.0f, halfHeight * depth, -depth};
        EXPECT_TRUE(Near(m.MultiplyPoint(corner), {1.0f, 1.0f, expectedZ}, 1e-3f));
    }
    // Multiplying a Vector4 leaves out the division by w. Here w is the distance in front of the
    // camera, 5, which is what MultiplyPoint divides by.
    const Vector4 clip = m * Vector4{0.0f, 0.0f, -5.0f, 1.0f};
    EXPECT_FLOAT_EQ(clip.w, 5.0f);
}

TEST(Matrix4x4, OrthoMapsTheBoxOntoClipSpace) {
    const Matrix4x4 m = Matrix4x4::Ortho(-4.0f, 4.0f, -2.0f, 2.0f, 0.1f, 100.0f);
    EXPECT_TRUE(Near(m.MultiplyPoint({-4.0f, -2.0f, -0.1f}), {-1.0f, -1.0f, -1.0f}));
    EXPECT_TRUE(Near(m.MultiplyPoint({4.0f, 2.0f, -100.0f}), {1.0f, 1.0f, 1.0f}));
    // 50.05 is halfway between the planes at 0.1 and 100. Orthographic depth is linear, so it maps
    // to 0.
    EXPECT_TRUE(Near(m.MultiplyPoint({0.0f, 0.0f, -50.05f}), {0.0f, 0.0f, 0.0f}));
}

TEST(Matrix4x4, LookAtPointsForwardAtTheTarget) {
    const Vector3 from{1.0f, 5.0f, -3.0f};
    const Vector3 to{4.0f, 1.0f, 9.0f};
    const Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::up);
    // The matrix places an object in the world, so its local origin lands on the viewpoint. A view
    // matrix would do the reverse.
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::zero), from));
    // The offset is (3, -4, 12) with length 13, so local forward must become that vector divided
    // by 13.
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward), (to - from).normalized()));
    EXPECT_GT(m.MultiplyVector(Vector3::up).y, 0.0f);
}

TEST(Matrix4x4, ColumnsRowsAndDecomposition) {
    const Quaternion q = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    Matrix4x4 m = Matrix4x4::TRS({1.0f, 2.0f, 3.0f}, q, {2.0f, 3.0f, 4.0f});
    EXPECT_TRUE(m.GetColumn(3).Equals({1.0f, 2.0f, 3.0f, 1.0f}));
    EXPECT_TRUE(m.GetRow(3).Equals({0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(m(1, 3), 2.0f);
    // Elements are stored column by column: row 1 of column 3 sits at 3 * 4 + 1 = 13, the same
    // element as m(1, 3) above.
    EXPECT_EQ(m[13], 2.0f);
    EXPECT_TRUE(Near(m.lossyScale(), {2.0f, 3.0f, 4.0f}));
    EXPECT_TRUE(SameRotation(m.rotation(), q));
    // Transposing only moves elements, so doing it twice must restore them with no tolerance at
    // all.
    EXPECT_TRUE(Near(m.transpose().transpose(), m, 0.0f));
    EXPECT_EQ(m.transpose()(3, 1), 2.0f);
    m.SetColumn(3, {0.0f, 0.0f, 0.0f, 1.0f});
    // The order matters for the corner both writes touch: the column sets m03 to 0 first and the
    // row then replaces it with 6, while m13 keeps the 0 from the column.
    m.SetRow(0, {9.0f, 8.0f, 7.0f, 6.0f});
    EXPECT_EQ(m.m03, 6.0f);
    EXPECT_EQ(m.m13, 0.0f);
    // Rows and columns run from 0 to 3 and flat indices from 0 to 15; the first value outside
    // throws.
    EXPECT_THROW((void)m.GetColumn(4), IndexOutOfRangeException);
    EXPECT_THROW((void)m(0, -1), IndexOutOfRangeException);
    EXPECT_THROW((void)m[16], IndexOutOfRangeException);
    EXPECT_TRUE(Matrix4x4::identity.isIdentity());
}

} // namespace
} // namespace Engine
