#pragma once

#include <string>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace Engine {

// An axis-aligned box stored as centre and half-size (extents).
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center, Vector3 size) : center(center), extents(size * 0.5f) {}

    [[nodiscard]] constexpr Vector3 size() const { return extents * 2.0f; }
    void SetSize(Vector3 value) { extents = value * 0.5f; }
    [[nodiscard]] constexpr Vector3 min() const { return center - extents; }
    [[nodiscard]] constexpr Vector3 max() const { return center + extents; }
    void SetMin(Vector3 value) { SetMinMax(value, max()); }
    void SetMax(Vector3 value) { SetMinMax(min(), value); }
    void SetMinMax(Vector3 min, Vector3 max);

    // Grows the box just enough to hold the point or the other box.
    void Encapsulate(Vector3 point);
    void Encapsulate(const Bounds& other);
    // Grows the size (not the extents) by amount on every axis.
    void Expand(float amount);
    void Expand(Vector3 amount);

    // Inclusive of the faces.
    [[nodiscard]] bool Contains(Vector3 point) const;
    // True when the boxes overlap or touch.
    [[nodiscard]] bool Intersects(const Bounds& other) const;
    // True when the ray's line meets the box at or in front of the origin.
    [[nodiscard]] bool IntersectRay(const Ray& ray) const;
    // distance: how far along the ray the line enters the box. Negative when the origin is inside (the
    // entry lies behind it); 0 on a miss.
    [[nodiscard]] bool IntersectRay(const Ray& ray, float& distance) const;
    // The point itself when inside, else the nearest point on the surface.
    [[nodiscard]] Vector3 ClosestPoint(Vector3 point) const;
    // Squared distance from the point to the box; 0 inside.
    [[nodiscard]] float SqrDistance(Vector3 point) const;
    // "Center: (0.00, 0.00, 0.00), Extents: (0.50, 0.50, 0.50)"
    [[nodiscard]] std::string ToString() const;

    // Both centre and extents under the vector equality.
    [[nodiscard]] friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
        return a.center == b.center && a.extents == b.extents;
    }
};

} // namespace Engine
