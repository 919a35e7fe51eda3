/*
 * Implements the out-of-line operations of a column-major 4x4 float matrix: checked access,
 * inversion, decomposition, the transform and projection builders, the product and comparison.
 * Element access by row and column or by flat index goes through one table of member pointers, so
 * storage order is defined in a single place. The determinant and inverse copy the elements into
 * doubles in that same order and narrow back to float only at the end. TRS is the common builder
 * behind Rotate and LookAt, while lossyScale and rotation read scale and orientation back out of
 * the first three columns.
 */
#include "engine/math/Matrix4x4.h"

#include <array>
#include <cmath>

#include "engine/math/detail/Format.h"
#include "engine/math/detail/IndexError.h"

namespace Engine {
namespace {

using Element = float Matrix4x4::*;

// Storage order: index = row + 4 * column.
constexpr std::array<Element, 16> Elements = {&Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
                                              &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
                                              &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
                                              &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};

// `what` names the offending argument in the error, so a bad row and a bad column can be told
// apart.
void CheckIndex(int index, int count, const char* what) {
    if (index < 0 || index >= count) {
        detail::ThrowIndexOutOfRange(what, index, count);
    }
}

std::array<double, 16> ToDoubles(const Matrix4x4& m) {
    std::array<double, 16> a{};
    for (int i = 0; i < 16; ++i) {
        a[static_cast<std::size_t>(i)] = m[i];
    }
    return a;
}

} // namespace

// Code that hands &m00 to a consumer of 16 consecutive floats depends on there being no padding or
// extra members.
static_assert(sizeof(Matrix4x4) == 16 * sizeof(float), "Matrix4x4 must stay 16 packed floats");

float Matrix4x4::operator()(int row, int column) const {
    // The cast only reuses the checked lookup of the non-const overload. Nothing is written
    // through the reference, which keeps this valid on constant objects such as identity.
    return const_cast<Matrix4x4&>(*this)(row, column);
}

float& Matrix4x4::operator()(int row, int column) {
    CheckIndex(row, 4, "Matrix4x4 row");
    CheckIndex(column, 4, "Matrix4x4 column");
    // Both indices are checked separately because a bad pair can still give a valid offset: row 5,
    // column 0 would land on m11. Row 1, column 2 gives 1 + 8 = 9, which is m12.
    return this->*Elements[static_cast<std::size_t>(row + 4 * column)];
}

float Matrix4x4::operator[](int index) const {
    return const_cast<Matrix4x4&>(*this)[index];
}

float& Matrix4x4::operator[](int index) {
    CheckIndex(index, 16, "Matrix4x4 element");
    return this->*Elements[static_cast<std::size_t>(index)];
}

Vector4 Matrix4x4::GetColumn(int index) const {
    CheckIndex(index, 4, "Matrix4x4 column");
    const Matrix4x4& m = *this;
    return {m(0, index), m(1, index), m(2, index), m(3, index)};
}

Vector4 Matrix4x4::GetRow(int index) const {
    CheckIndex(index, 4, "Matrix4x4 row");
    const Matrix4x4& m = *this;
    return {m(index, 0), m(index, 1), m(index, 2), m(index, 3)};
}

void Matrix4x4::SetColumn(int index, Vector4 column) {
    CheckIndex(index, 4, "Matrix4x4 column");
    for (int row = 0; row < 4; ++row) {
        (*this)(row, index) = column[row];
    }
}

// A row is not contiguous in storage: row 2 occupies flat indices 2, 6, 10 and 14.
void Matrix4x4::SetRow(int index, Vector4 row) {
    CheckIndex(index, 4, "Matrix4x4 row");
    for (int column = 0; column < 4; ++column) {
        (*this)(index, column) = row[column];
    }
}

Matrix4x4 Matrix4x4::transpose() const {
    // The constructor takes columns, so passing rows swaps the two indices; m03, the last entry of
    // row 0, ends up in m30.
    return {GetRow(0), GetRow(1), GetRow(2), GetRow(3)};
}

float Matrix4x4::determinant() const {
    const auto a = ToDoubles(*this);
    // 2x2 minors of the lower two rows (rows 2 and 3), then expansion along the upper two.
    auto at = [&a](int row, int column) { return a[static_cast<std::size_t>(row + 4 * column)]; };
    double det = 0.0;
    // Each entry picks two columns for rows 0 and 1, and the entry at the same position in
    // complements holds the two columns left for rows 2 and 3. The sign is positive when 1 + c0 +
    // c1 is even, so {0, 2} gives 3 and a minus. The three tables must keep matching order. For a
    // diagonal of 2, 3, 4, 1 only the first pair contributes: 6 * 4 = 24.
    const int pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    const int complements[6][2] = {{2, 3}, {1, 3}, {1, 2}, {0, 3}, {0, 2}, {0, 1}};
    const double signs[6] = {1.0, -1.0, 1.0, 1.0, -1.0, 1.0};
    for (int i = 0; i < 6; ++i) {
        const int c0 = pairs[i][0], c1 = pairs[i][1];
        const int d0 = complements[i][0], d1 = complements[i][1];
        const double upper = at(0, c0) * at(1, c1) - at(0, c1) * at(1, c0);
        const double lower = at(2, d0) * at(3, d1) - at(2, d1) * at(3, d0);
        det += signs[i] * upper * lower;
    }
    return static_cast<float>(det);
}

Matrix4x4 Matrix4x4::inverse() const {
    // Cofactor expansion in double: exact enough for TRS matrices with large translations.
    const auto m = ToDoubles(*this);
    // Holds the adjugate, the transposed cofactors, in the same storage order as m; the division
    // by the determinant waits until the end.
    std::array<double, 16> inv{};
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];

    // Row 0 of the adjugate times column 0 of the matrix gives the determinant without computing
    // further minors.
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exactly zero or non-finite determinant is rejected, so a nearly singular matrix is
    // still divided and can yield very large elements.
    if (det == 0.0 || !std::isfinite(det)) {
        return zero;
    }
    Matrix4x4 result;
    for (int i = 0; i < 16; ++i) {
        result[i] = static_cast<float>(inv[static_cast<std::size_t>(i)] / det);
    }
    return result;
}

Vector3 Matrix4x4::lossyScale() const {
    const Vector3 x{m00, m10, m20};
    const Vector3 y{m01, m11, m21};
    const Vector3 z{m02, m12, m22};
    // The sign of the triple product shows whether an odd number of axes is mirrored, but not
    // which one, so x carries the minus by convention. An unrotated scale of (1, -2, 3) reads back
    // as (-1, 2, 3), and two negative axes cancel out.
    const float mirror = Vector3::Dot(Vector3::Cross(x, y), z) < 0.0f ? -1.0f : 1.0f;
    return {x.magnitude() * mirror, y.magnitude(), z.magnitude()};
}

Quaternion Matrix4x4::rotation() const {
    // Column 2 serves as forward and column 1 as up. Column 0 is not consulted, so a mirrored x
    // axis does not affect the result.
    return Quaternion::LookRotation(Vector3{m02, m12, m22}, Vector3{m01, m11, m21});
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 point) const {
    const Vector3 p = MultiplyPoint3x4(point);
    // An affine bottom row of 0, 0, 0, 1 makes this 1. With a Perspective matrix the divisor is
    // -point.z, so a point at z = -5 is scaled by 0.2.
    const float w = 1.0f / (m30 * point.x + m31 * point.y + m32 * point.z + m33);
    return p * w;
}

std::string Matrix4x4::ToString() const {
    std::string out;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            detail::AppendFixed(out, (*this)(row, column), 5);
            out += column < 3 ? '\t' : '\n';
        }
    }
    return out;
}

// Expands the quaternion into a rotation matrix and multiplies each column by its own scale
// component. The formula expects a unit quaternion; any other length distorts the axes. For 90
// degrees about z, zz and wz are both 1, so column 0 becomes (0, scale.x, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    const float x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    const float xx = x * x * 2.0f, yy = y * y * 2.0f, zz = z * z * 2.0f;
    const float xy = x * y * 2.0f, xz = x * z * 2.0f, yz = y * z * 2.0f;
    const float wx = w * x * 2.0f, wy = w * y * 2.0f, wz = w * z * 2.0f;
    // Starts as all zeros, so the bottom row needs only m33 set.
    Matrix4x4 m;
    m.m00 = (1.0f - yy - zz) * scale.x;
    m.m10 = (xy + wz) * scale.x;
    m.m20 = (xz - wy) * scale.x;
    m.m01 = (xy - wz) * scale.y;
    m.m11 = (1.0f - xx - zz) * scale.y;
    m.m21 = (yz + wx) * scale.y;
    m.m02 = (xz + wy) * scale.z;
    m.m12 = (yz - wx) * scale.z;
    m.m22 = (1.0f - xx - yy) * scale.z;
    m.m03 = position.x;
    m.m13 = position.y;
    m.m23 = position.z;
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Translate(Vector3 offset) {
    Matrix4x4 m = identity;
    m.m03 = offset.x;
    m.m13 = offset.y;
    m.m23 = offset.z;
    return m;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion rotation) {
    return TRS(Vector3::zero, rotation, Vector3::one);
}

Matrix4x4 Matrix4x4::Scale(Vector3 scale) {
    Matrix4x4 m = identity;
    m.m00 = scale.x;
    m.m11 = scale.y;
    m.m22 = scale.z;
    return m;
}

// m32 = -1 with m33 left at zero makes the resulting w equal to -z, which produces the perspective
// divide. With zNear 1 and zFar 3, m22 is -2 and m23 is -3: z = -1 gives -1 / 1 = -1, and z = -3
// gives 3 / 3 = 1. The aspect must be nonzero and the two planes must differ.
Matrix4x4 Matrix4x4::Perspective(float fieldOfView, float aspect, float zNear, float zFar) {
    const float cotangent = 1.0f / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    const float depth = zNear - zFar;
    Matrix4x4 m;
    m.m00 = cotangent / aspect;
    m.m11 = cotangent;
    m.m22 = (zFar + zNear) / depth;
    m.m23 = 2.0f * zFar * zNear / depth;
    m.m32 = -1.0f;
    return m;
}

// Scales and shifts each range onto [-1, 1]; left 0 and right 10 give a factor of 0.2 and an
// offset of -1. z is negated because the view looks down -z. Opposite bounds must differ, or the
// divisions break down.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 m = identity;
    m.m00 = 2.0f / (right - left);
    m.m11 = 2.0f / (top - bottom);
    m.m22 = -2.0f / (zFar - zNear);
    m.m03 = -(right + left) / (right - left);
    m.m13 = -(top + bottom) / (top - bottom);
    m.m23 = -(zFar + zNear) / (zFar - zNear);
    return m;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    // Each result column is a applied to the matching column of b, so in a * b the right-hand
    // matrix acts on a vector first.
    return {a * Vector4{b.m00, b.m10, b.m20, b.m30}, a * Vector4{b.m01, b.m11, b.m21, b.m31},
            a * Vector4{b.m02, b.m12, b.m22, b.m32}, a * Vector4{b.m03, b.m13, b.m23, b.m33}};
}

// isIdentity relies on this comparison and therefore shares its tolerance.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int column = 0; column < 4; ++column) {
        if (!(a.GetColumn(column) == b.GetColumn(column))) {
            return false;
        }
    }
    return true;
}

} // namespace Engine
