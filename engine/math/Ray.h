#pragma once

#include <string>

#include "engine/math/Vector3.h"

namespace Engine {

// A half-line: origin plus a unit direction (normalised on construction and on SetDirection; a zero
// direction stays zero).
struct Ray {
    Vector3 origin;

    constexpr Ray() = default;
    Ray(Vector3 origin, Vector3 direction) : origin(origin), dir(direction.normalized()) {}

    [[nodiscard]] Vector3 direction() const { return dir; }
    void SetDirection(Vector3 value) { dir = value.normalized(); }
    [[nodiscard]] Vector3 GetPoint(float distance) const { return origin + dir * distance; }
    // "Origin: (0.00, 0.00, 0.00), Dir: (0.00, 0.00, 1.00)"
    [[nodiscard]] std::string ToString() const;

private:
    Vector3 dir;
};

} // namespace Engine
