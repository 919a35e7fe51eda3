#pragma once

#include "Ostran.Core/math/DirectionFlags.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace Ostran::Core {

class VectorExtensions {
public:
    [[nodiscard]] static Engine::Vector3 Midpoint(Engine::Vector3 a, Engine::Vector3 b);
    // In place; returns the changed vector.
    static Engine::Vector3& SetX(Engine::Vector3& v, float value);
    static Engine::Vector3& SetY(Engine::Vector3& v, float value);
    static Engine::Vector3& SetZ(Engine::Vector3& v, float value);
    // Each component to a whole number, ties to even.
    [[nodiscard]] static Engine::Vector3 Round(Engine::Vector3 v);
    [[nodiscard]] static Engine::Vector3 Floor(Engine::Vector3 v);
    [[nodiscard]] static Engine::Vector3 Ceil(Engine::Vector3 v);
    // True when every component differs by strictly less than the tolerance (so never for 0).
    [[nodiscard]] static bool Approximately(Engine::Vector3 a, Engine::Vector3 b, float tolerance);
    // Replaces v by the first unit axis (back, forward, up, down, left, right) it approximately equals;
    // otherwise logs a warning and leaves it. Returns v.
    static Engine::Vector3& SnapToAxis(Engine::Vector3& v, float tolerance);
    // The flag of the axis that v rounds to; Forward when it rounds to none.
    [[nodiscard]] static DirectionFlags ToDirectionFlags(Engine::Vector3 v);
    // Narrows a size to at most maximumWidth, keeping its aspect; the height is rounded up.
    static void LimitWidth(Engine::Vector2Int& size, int maximumWidth);
    [[nodiscard]] static Engine::Vector4 SwapHalves(Engine::Vector4 v) { return {v.z, v.w, v.x, v.y}; }
};

} // namespace Ostran::Core
