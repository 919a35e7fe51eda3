/*
 * Turns random draws into a local start position and a unit direction for a new particle.
 * SampleShape picks the helper for the shape type; the helpers sample a unit-sized volume or disc
 * and scale only the position, so radius and box size do not affect the direction.
 */
#include "engine/render/effects/ParticleShape.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/RandomGenerator.h"

namespace Engine::detail {

namespace {

// A sample within 1e-6 of the centre has no usable direction, so the fallback replaces a division
// by almost zero.
Vector3 OutwardOr(Vector3 v, Vector3 fallback) {
    const float length = v.magnitude();
    return length > 1e-6f ? v / length : fallback;
}

ShapeSample Sphere(const ParticleShapeModule& shape, RandomGenerator& random, bool upperHalf) {
    Vector3 p = random.insideUnitSphere();
    if (upperHalf) {
        p.z = std::fabs(p.z);
    }
    return {p * shape.radius, OutwardOr(p, Vector3::forward)};
}

ShapeSample Cone(const ParticleShapeModule& shape, RandomGenerator& random) {
    const Vector2 u = random.insideUnitCircle();
    const float angle = Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad;
    // The tilt grows with the distance from the axis: at 25 degrees a rim sample u = (1, 0) gives
    // about (0.42, 0, 0.91), the full angle, while the centre flies straight along +z.
    const float spread = std::sin(angle);
    const Vector3 direction = Vector3(u.x * spread, u.y * spread, std::cos(angle)).normalized();
    return {Vector3(u.x, u.y, 0.0f) * shape.radius, direction};
}

ShapeSample Box(const ParticleShapeModule& shape, RandomGenerator& random) {
    // The range is symmetric, so the box is centred on the origin.
    const float x = random.Range(-0.5f, 0.5f);
    const float y = random.Range(-0.5f, 0.5f);
    const float z = random.Range(-0.5f, 0.5f);
    return {Vector3(x * shape.boxSize.x, y * shape.boxSize.y, z * shape.boxSize.z), Vector3::forward};
}

ShapeSample Circle(const ParticleShapeModule& shape, RandomGenerator& random) {
    const Vector2 u = random.insideUnitCircle();
    const Vector3 p(u.x, u.y, 0.0f);
    return {p * shape.radius, OutwardOr(p, Vector3::right)};
}

} // namespace

ShapeSample SampleShape(const ParticleShapeModule& shape, RandomGenerator& random) {
    if (!shape.enabled) {
        return {Vector3::zero, Vector3::forward};
    }
    switch (shape.shapeType) {
    case ParticleSystemShapeType::Sphere:
        return Sphere(shape, random, false);
    case ParticleSystemShapeType::Hemisphere:
        return Sphere(shape, random, true);
    case ParticleSystemShapeType::Cone:
        return Cone(shape, random);
    case ParticleSystemShapeType::Box:
        return Box(shape, random);
    case ParticleSystemShapeType::Circle:
        return Circle(shape, random);
    }
    return {Vector3::zero, Vector3::forward};
}

} // namespace Engine::detail
