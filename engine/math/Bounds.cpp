/*
 * Edits and queries a box through the two corners that min() and max() derive from center and
 * extents. Encapsulating a point rebuilds the box from its widened corners with SetMinMax, the
 * single place that turns corners back into centre and half-size. The queries only read the
 * corners: SqrDistance builds on ClosestPoint, and the IntersectRay without a distance runs the
 * full test and drops the result.
 */
#include "engine/math/Bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Engine {

void Bounds::SetMinMax(Vector3 min, Vector3 max) {
    // Corners 1 and 5 on an axis give extent 2 and centre 3. The centre is built from the new
    // extents, so this line comes first. Expects min <= max on each axis; nothing here reorders
    // them.
    extents = (max - min) * 0.5f;
    center = min + extents;
}

void Bounds::Encapsulate(Vector3 point) {
    SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    // Two opposite corners are enough, because the boxes share the same axes.
    Encapsulate(other.center - other.extents);
    Encapsulate(other.center + other.extents);
}

void Bounds::Expand(float amount) {
    Expand(Vector3{amount, amount, amount});
}

void Bounds::Expand(Vector3 amount) {
    // Half goes to each side: size 2 expanded by 1 has extent 1.5 and size 3.
    extents += amount * 0.5f;
}

bool Bounds::Contains(Vector3 point) const {
    const Vector3 lo = min();
    const Vector3 hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const Vector3 lo = min();
    const Vector3 hi = max();
    const Vector3 otherLo = other.min();
    const Vector3 otherHi = other.max();
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y && lo.z <= otherHi.z &&
           hi.z >= otherLo.z;
}

bool Bounds::IntersectRay(const Ray& ray) const {
    float distance = 0.0f;
    return IntersectRay(ray, distance);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab method: intersect the ray's parameter range with each axis' entry and exit.
    const Vector3 lo = min();
    const Vector3 hi = max();
    const Vector3 direction = ray.direction();
    float near = -std::numeric_limits<float>::infinity();
    float far = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = ray.origin[axis];
        const float d = direction[axis];
        // A ray parallel to this axis never crosses its faces, and dividing could give 0/0. The
        // origin must already lie between them; the axis then sets no limit.
        if (d == 0.0f) {
            if (origin < lo[axis] || origin > hi[axis]) {
                distance = 0.0f;
                return false;
            }
            continue;
        }
        float t0 = (lo[axis] - origin) / d;
        float t1 = (hi[axis] - origin) / d;
        // A negative direction reaches the high face first, so swap to keep t0 the entry and t1
        // the exit.
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        near = std::max(near, t0);
        far = std::min(far, t1);
    }
    // near is the latest entry and far the earliest exit. If near is larger, the line leaves one
    // slab before entering another; a negative far puts the whole box behind the origin.
    if (near > far || far < 0.0f) {
        distance = 0.0f;
        return false;
    }
    // Only a zero direction leaves near unbounded: the "ray" is a point inside the box.
    distance = std::isinf(near) ? 0.0f : near;
    return true;
}

Vector3 Bounds::ClosestPoint(Vector3 point) const {
    return Vector3::Max(min(), Vector3::Min(max(), point));
}

float Bounds::SqrDistance(Vector3 point) const {
    return (ClosestPoint(point) - point).sqrMagnitude();
}

std::string Bounds::ToString() const {
    return "Center: " + center.ToString() + ", Extents: " + extents.ToString();
}

} // namespace Engine
