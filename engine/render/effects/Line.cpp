#include "engine/render/effects/Line.h"

#include <algorithm>

namespace Engine {

void Line::SetStart(Vector3 value) {
    from = value;
    MarkGeometryChanged();
}

void Line::SetEnd(Vector3 value) {
    to = value;
    MarkGeometryChanged();
}

void Line::SetThickness(float value) {
    width = value;
    MarkGeometryChanged();
}

void Line::BuildGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles) const {
    const Vector3 along = to - from;
    if (along.sqrMagnitude() < 1e-12f || width <= 0.0f) {
        return;
    }
    Vector3 side = Vector3::Cross(along, Vector3::forward);
    if (side.sqrMagnitude() < 1e-12f) {
        side = Vector3::right;
    }
    side = side.normalized() * (width * 0.5f);
    vertices.insert(vertices.end(), {from - side, from + side, to - side, to + side});
    triangles.insert(triangles.end(), {0, 1, 2, 2, 1, 3});
}

Component* Line::CloneInto(GameObject& target, CloneMap&) const {
    return CloneShape(target, *this);
}

void Line::CopySettingsFrom(const Line& other) {
    from = other.from;
    to = other.to;
    width = other.width;
    MarkGeometryChanged();
}

} // namespace Engine
