#pragma once

#include "engine/io/SerializedRecords.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace Ostran::Core {

// Three floats that stand for a vector inside saved dictionaries: positions as they are, rotations as
// Euler angles in degrees. Converts freely to the engine vector and to the saved-value record.
struct SerializableVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr SerializableVector3() = default;
    constexpr SerializableVector3(float x, float y, float z) : x(x), y(y), z(z) {}
    constexpr SerializableVector3(Engine::Vector3 v) : x(v.x), y(v.y), z(v.z) {}
    constexpr SerializableVector3(Engine::SerializedVector3 v) : x(v.x), y(v.y), z(v.z) {}
    constexpr operator Engine::Vector3() const { return {x, y, z}; }
    constexpr operator Engine::SerializedVector3() const { return {x, y, z}; }

    // The rotation for the stored Euler degrees, applied z, then x, then y.
    [[nodiscard]] Engine::Quaternion ToQuaternion() const { return Engine::Quaternion::Euler(x, y, z); }

    bool operator==(const SerializableVector3&) const = default;
};

// A point kept as three floats from a four-component value; converted back its fourth component is 1.
struct SerializablePoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr SerializablePoint() = default;
    constexpr SerializablePoint(Engine::Vector4 v) : x(v.x), y(v.y), z(v.z) {}
    constexpr operator Engine::Vector4() const { return ToVector4(); }
    [[nodiscard]] constexpr Engine::Vector4 ToVector4() const { return {x, y, z, 1.0f}; }
};

// Four floats for a rotation or a four-component vector. The record keeps w first; every conversion
// maps component to component, so a quaternion comes back exactly as it went in.
struct SerializableQuaternion {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr SerializableQuaternion() = default;
    constexpr SerializableQuaternion(Engine::Quaternion q) : w(q.w), x(q.x), y(q.y), z(q.z) {}
    constexpr SerializableQuaternion(Engine::Vector4 v) : w(v.w), x(v.x), y(v.y), z(v.z) {}
    constexpr operator Engine::Quaternion() const { return {x, y, z, w}; }
    constexpr operator Engine::Vector4() const { return {x, y, z, w}; }
};

// Three plain floats, copied component for component to and from the engine vector (no rotation
// meaning, no saved-value record).
struct SerializableFloat3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr SerializableFloat3() = default;
    constexpr SerializableFloat3(float x, float y, float z) : x(x), y(y), z(z) {}
    constexpr SerializableFloat3(Engine::Vector3 v) : x(v.x), y(v.y), z(v.z) {}
    constexpr operator Engine::Vector3() const { return {x, y, z}; }

    bool operator==(const SerializableFloat3&) const = default;
};

} // namespace Ostran::Core
