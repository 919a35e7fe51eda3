/*
 * Builds planes as a unit normal and a distance, with points p on the plane satisfying Dot(normal,
 * p) + distance = 0, and intersects rays with them.
 */
#include "engine/math/Plane.h"

#include "engine/math/Mathf.h"
#include "engine/math/detail/Format.h"

namespace Engine {

Plane::Plane(Vector3 inNormal, Vector3 inPoint) : normal(inNormal.normalized()) {
    distance = -Vector3::Dot(normal, inPoint);
}

// d is stored unscaled, so it must already fit the unit normal.
Plane::Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}

Plane::Plane(Vector3 a, Vector3 b, Vector3 c) : normal(Vector3::Cross(b - a, c - a).normalized()) {
    distance = -Vector3::Dot(normal, a);
}

Plane Plane::flipped() const {
    Plane p = *this;
    p.Flip();
    return p;
}

// Solves the plane equation for the ray parameter. From y = 5 heading straight down onto y = 0, -5
// / -1 gives 5. A plane behind the origin returns false but leaves a negative enter, while a
// parallel ray leaves 0.
bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float along = Vector3::Dot(ray.direction(), normal);
    const float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Approximately(along, 0.0f)) {
        enter = 0.0f;
        return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
}

std::string Plane::ToString() const {
    std::string out = "(normal:" + normal.ToString(1) + ", distance:";
    detail::AppendFixed(out, distance, 1);
    return out + ")";
}

} // namespace Engine
