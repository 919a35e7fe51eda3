#pragma once

#include <string>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace Engine {

// The points p with Dot(normal, p) + distance == 0. The normal is kept unit length by the constructors.
struct Plane {
    Vector3 normal;
    float distance = 0.0f;

    constexpr Plane() = default;
    // Through inPoint, facing inNormal.
    Plane(Vector3 inNormal, Vector3 inPoint);
    Plane(Vector3 inNormal, float d);
    // Through a, b and c; the normal faces the side from which they run clockwise (left-handed).
    Plane(Vector3 a, Vector3 b, Vector3 c);

    void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) { *this = Plane(inNormal, inPoint); }
    void Set3Points(Vector3 a, Vector3 b, Vector3 c) { *this = Plane(a, b, c); }
    void Flip() {
        normal = -normal;
        distance = -distance;
    }
    [[nodiscard]] Plane flipped() const;
    void Translate(Vector3 translation) { distance += Vector3::Dot(normal, translation); }

    // Signed: positive on the side the normal faces.
    [[nodiscard]] constexpr float GetDistanceToPoint(Vector3 point) const {
        return Vector3::Dot(normal, point) + distance;
    }
    // True on the side the normal faces.
    [[nodiscard]] constexpr bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
    [[nodiscard]] constexpr bool SameSide(Vector3 a, Vector3 b) const { return GetSide(a) == GetSide(b); }
    [[nodiscard]] constexpr Vector3 ClosestPointOnPlane(Vector3 point) const {
        return point - normal * GetDistanceToPoint(point);
    }
    // Distance along the ray to the plane in enter. True only for a hit in front of the origin
    // (enter > 0). A ray parallel to the plane gives false with enter = 0; a plane behind the origin
    // gives false with the negative distance.
    [[nodiscard]] bool Raycast(const Ray& ray, float& enter) const;
    // "(normal:(0.0, 1.0, 0.0), distance:0.0)"
    [[nodiscard]] std::string ToString() const;
};

} // namespace Engine
