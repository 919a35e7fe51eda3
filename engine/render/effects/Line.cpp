/*
 * Builds a line as a flat quad from start to end. Each setter marks the geometry as changed, and
 * BuildGeometry works only from the settings.
 */
#include "engine/render/effects/Line.h"

#include <algorithm>

namespace Engine {

void Line::SetStart(Vector3 value) {
    settings.start = value;
    MarkGeometryChanged();
}

void Line::SetEnd(Vector3 value) {
    settings.end = value;
    MarkGeometryChanged();
}

void Line::SetThickness(float value) {
    settings.thickness = value;
    MarkGeometryChanged();
}

void Line::BuildGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles) const {
    const Vector3 along = settings.end - settings.start;
    // Coinciding ends or no thickness leave the mesh empty.
    if (along.sqrMagnitude() < 1e-12f || settings.thickness <= 0.0f) {
        return;
    }
    Vector3 side = Vector3::Cross(along, Vector3::forward);
    // A line parallel to Vector3::forward has a zero cross product, which cannot be normalized, so
    // a fixed side is used.
    if (side.sqrMagnitude() < 1e-12f) {
        side = Vector3::right;
    }
    // Half the thickness goes to either side: 0.2 moves each edge by 0.1.
    side = side.normalized() * (settings.thickness * 0.5f);
    vertices.insert(vertices.end(),
                    {settings.start - side, settings.start + side, settings.end - side, settings.end + side});
    triangles.insert(triangles.end(), {0, 1, 2, 2, 1, 3});
}

Component* Line::CloneInto(GameObject& target, CloneMap&) const {
    return CloneShape(target, *this);
}

} // namespace Engine
