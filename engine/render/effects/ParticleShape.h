#pragma once

#include "engine/math/Vector3.h"
#include "engine/render/effects/ParticleModules.h"

namespace Engine::detail {

struct ShapeSample {
    Vector3 position;  // local space
    Vector3 direction; // local space, unit length
};

// Where a new particle starts and where it heads, drawn from `random` (see ParticleShapeModule).
// A disabled shape gives the origin and +z without drawing.
[[nodiscard]] ShapeSample SampleShape(const ParticleShapeModule& shape, RandomGenerator& random);

} // namespace Engine::detail
