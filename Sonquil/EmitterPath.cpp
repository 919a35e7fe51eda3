/*
 * Keeps one path point per segment and, on each pass, moves it to the spot nearest the listener
 * and orders the points by distance. The segments own the points, while the sorted list only
 * borrows pointers to them. Rebuild has to run again whenever the number of points changes.
 */
#include "Sonquil/EmitterPath.h"

#include <algorithm>

#include "engine/scene/Transform.h"

namespace Sonquil {

int EmitterPath::Rebuild() {
    // Emptied before the segments, whose destruction would leave these pointers dangling.
    sorted.clear();
    segments.clear();
    if (points.size() >= 2) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            segments.push_back(std::make_unique<PathPoint>(PathPoint{points[i], 0.0f}));
        }
    } else {
        segments.push_back(std::make_unique<PathPoint>(PathPoint{transform().position(), 0.0f}));
    }
    for (const auto& segment : segments) {
        sorted.push_back(segment.get());
    }
    return static_cast<int>(segments.size());
}

void EmitterPath::SyncFromHandles() {
    if (handles.size() != points.size()) {
        return;
    }
    for (std::size_t i = 0; i < handles.size(); ++i) {
        // A handle that is gone leaves its point where it was.
        if (const Engine::Transform* handle = handles[i].get()) {
            points[i] = transform().InverseTransformPoint(handle->position());
        }
    }
}

Engine::Vector3 EmitterPath::ClosestPointOnSegment(Engine::Vector3 p, Engine::Vector3 a, Engine::Vector3 b) {
    const Engine::Vector3 ab = b - a;
    const float lengthSquared = Engine::Vector3::Dot(ab, ab);
    if (!(lengthSquared > 0.0f)) {
        return a; // two equal points: no direction to project on
    }
    // The clamp keeps the result on the segment: from (0,0,0) to (10,0,0), a point at (12,5,0)
    // gives t = 1.2, cut to 1, which is b.
    const float t = std::clamp(Engine::Vector3::Dot(p - a, ab) / lengthSquared, 0.0f, 1.0f);
    return a + ab * t;
}

const std::vector<PathPoint*>& EmitterPath::ClosestPoints(Engine::Vector3 listener) {
    // Without a matching Rebuild, indexing points by segment could run past the end, so the
    // previous list is returned unchanged.
    if (points.size() < 2 || segments.size() + 1 != points.size()) {
        return sorted;
    }
    const Engine::Vector3 local = transform().InverseTransformPoint(listener);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Engine::Vector3 world =
            transform().TransformPoint(ClosestPointOnSegment(local, points[i], points[i + 1]));
        segments[i]->position = world;
        segments[i]->squaredDistance = (world - listener).sqrMagnitude();
    }
    if (segments.size() < 2) {
        return sorted;
    }
    sorted.clear();
    for (const auto& segment : segments) {
        // Insertion before the first strictly farther point puts equals after each other in
        // segment order: squared distances 9, 4, 9 give segments 1, 0, 2.
        const auto at = std::find_if(sorted.begin(), sorted.end(),
                                     [&](const PathPoint* p) { return p->squaredDistance > segment->squaredDistance; });
        sorted.insert(at, segment.get());
    }
    return sorted;
}

} // namespace Sonquil
