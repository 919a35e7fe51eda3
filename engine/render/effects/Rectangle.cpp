/*
 * Builds a rectangle around the origin, as two triangles when filled or eight when only the border
 * is wanted. The setters just store a value and mark the geometry changed, so several changes
 * before the next draw cost one rebuild.
 */
#include "engine/render/effects/Rectangle.h"

#include <algorithm>

namespace Engine {

void Rectangle::SetSize(Vector2 value) {
    settings.size = value;
    MarkGeometryChanged();
}

void Rectangle::SetFilled(bool value) {
    settings.filled = value;
    MarkGeometryChanged();
}

void Rectangle::SetThickness(float value) {
    settings.thickness = value;
    MarkGeometryChanged();
}

void Rectangle::BuildGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles) const {
    const float hx = std::max(settings.size.x, 0.0f) * 0.5f;
    const float hy = std::max(settings.size.y, 0.0f) * 0.5f;
    // Negative sizes were clamped to 0 above, so they also leave both lists empty.
    if (hx == 0.0f || hy == 0.0f) {
        return;
    }
    // Outer corners 0..3 counter-clockwise from bottom-left.
    vertices.insert(vertices.end(), {{-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}});
    const float t = std::max(settings.thickness, 0.0f);
    if (settings.filled || t >= std::min(hx, hy)) {
        triangles.insert(triangles.end(), {0, 1, 2, 0, 2, 3});
        return;
    }
    const float ix = hx - t;
    const float iy = hy - t;
    vertices.insert(vertices.end(), {{-ix, -iy, 0}, {ix, -iy, 0}, {ix, iy, 0}, {-ix, iy, 0}});
    // Each side joins outer corners i and next to inner corners 4 + i and 4 + next; the last side
    // wraps round, giving 3, 0, 4 and 3, 4, 7.
    for (int i = 0; i < 4; ++i) {
        const int next = (i + 1) % 4;
        triangles.insert(triangles.end(), {i, next, 4 + next, i, 4 + next, 4 + i});
    }
}

Component* Rectangle::CloneInto(GameObject& target, CloneMap&) const {
    return CloneShape(target, *this);
}

} // namespace Engine
