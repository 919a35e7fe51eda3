#pragma once

#include "Ostrane.Kavi7/editing/PointerHit.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace Ostrane::Kavi7::Editing::MapClamp {

// How far inside the map edge the ground tools keep their points.
inline constexpr float EdgeMargin = 1.0f;

// (x, 0, z) with x and z kept EdgeMargin inside the map. The lower bound is tested first, so on a map
// narrower than twice the margin a value below it takes the lower bound and any other the upper one,
// the same as the world grid's own clamp.
[[nodiscard]] Engine::Vector3 OntoGroundInside(const Engine::Bounds& map, Engine::Vector3 point);

// Moves the hit to `point`, its rounded point following; object, normal and view flag stay.
void MoveHit(PointerHit& hit, Engine::Vector3 point);

} // namespace Ostrane::Kavi7::Editing::MapClamp
