#pragma once

#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace Engine {

// A 4x4 matrix acting on column vectors (p' = M * p). Fields are named m<row><column> and laid out
// column by column, so &m00 points at 16 floats in the order OpenGL expects.
struct Matrix4x4 {
    float m00 = 0.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
    float m01 = 0.0f, m11 = 0.0f, m21 = 0.0f, m31 = 0.0f;
    float m02 = 0.0f, m12 = 0.0f, m22 = 0.0f, m32 = 0.0f;
    float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 0.0f;

    static const Matrix4x4 zero;
    static const Matrix4x4 identity;

    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
        : m00(column0.x), m10(column0.y), m20(column0.z), m30(column0.w), m01(column1.x), m11(column1.y),
          m21(column1.z), m31(column1.w), m02(column2.x), m12(column2.y), m22(column2.z), m32(column2.w),
          m03(column3.x), m13(column3.y), m23(column3.z), m33(column3.w) {}

    // Element by row and column (0..3); IndexOutOfRangeException otherwise.
    [[nodiscard]] float operator()(int row, int column) const;
    [[nodiscard]] float& operator()(int row, int column);
    // Element by storage index row + 4 * column (0..15); IndexOutOfRangeException otherwise.
    [[nodiscard]] float operator[](int index) const;
    [[nodiscard]] float& operator[](int index);

    [[nodiscard]] Vector4 GetColumn(int index) const;
    [[nodiscard]] Vector4 GetRow(int index) const;
    void SetColumn(int index, Vector4 column);
    void SetRow(int index, Vector4 row);

    [[nodiscard]] Matrix4x4 transpose() const;
    [[nodiscard]] float determinant() const;
    // The zero matrix when this one is singular.
    [[nodiscard]] Matrix4x4 inverse() const;
    [[nodiscard]] bool isIdentity() const { return *this == identity; }
    // Lengths of the first three columns, x negated for a mirroring matrix.
    [[nodiscard]] Vector3 lossyScale() const;
    // The rotation part of a TRS matrix (scale removed through its columns).
    [[nodiscard]] Quaternion rotation() const;

    // Full projective transform, divided by the resulting w.
    [[nodiscard]] Vector3 MultiplyPoint(Vector3 point) const;
    // Affine transform, faster; ignores the bottom row.
    [[nodiscard]] constexpr Vector3 MultiplyPoint3x4(Vector3 point) const {
        return {m00 * point.x + m01 * point.y + m02 * point.z + m03,
                m10 * point.x + m11 * point.y + m12 * point.z + m13,
                m20 * point.x + m21 * point.y + m22 * point.z + m23};
    }
    // Direction transform: no translation.
    [[nodiscard]] constexpr Vector3 MultiplyVector(Vector3 v) const {
        return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                m20 * v.x + m21 * v.y + m22 * v.z};
    }
    void SetTRS(Vector3 position, Quaternion rotation, Vector3 scale) { *this = TRS(position, rotation, scale); }
    // Four tab-separated rows, each element with five decimals.
    [[nodiscard]] std::string ToString() const;

    // Translation * Rotation * Scale: scales first, then rotates, then moves.
    [[nodiscard]] static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    [[nodiscard]] static Matrix4x4 Translate(Vector3 offset);
    [[nodiscard]] static Matrix4x4 Rotate(Quaternion rotation);
    [[nodiscard]] static Matrix4x4 Scale(Vector3 scale);
    // OpenGL clip space: the view looks down -z, points on the near plane map to depth -1, on the far
    // plane to +1. fieldOfView is vertical, in degrees.
    [[nodiscard]] static Matrix4x4 Perspective(float fieldOfView, float aspect, float zNear, float zFar);
    [[nodiscard]] static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Places an object at `from` with its +z pointing at `to` (an object-to-world matrix, not a view
    // matrix).
    [[nodiscard]] static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);
    [[nodiscard]] static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
    [[nodiscard]] static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
    [[nodiscard]] static float Determinant(const Matrix4x4& m) { return m.determinant(); }

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    [[nodiscard]] friend constexpr Vector4 operator*(const Matrix4x4& m, Vector4 v) {
        return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
                m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
                m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
                m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
    }
    // Column by column with the vector equality (approximate).
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity{Vector4{1.0f, 0.0f, 0.0f, 0.0f}, Vector4{0.0f, 1.0f, 0.0f, 0.0f},
                                               Vector4{0.0f, 0.0f, 1.0f, 0.0f}, Vector4{0.0f, 0.0f, 0.0f, 1.0f}};

} // namespace Engine
