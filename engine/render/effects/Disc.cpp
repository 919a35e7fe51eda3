/*
 * Builds a flat disc, pie slice or ring mesh in the local XY plane. Setters that affect the shape
 * store the value and mark the geometry as changed; BuildGeometry then derives vertices and
 * triangles from the settings alone.
 */
#include "engine/render/effects/Disc.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Disc::SetType(DiscType value) {
    settings.type = value;
    MarkGeometryChanged();
}

void Disc::SetRadius(float value) {
    settings.radius = value;
    MarkGeometryChanged();
}

void Disc::SetThickness(float value) {
    settings.thickness = value;
    MarkGeometryChanged();
}

void Disc::SetArcStartRadians(float value) {
    settings.arcStartRadians = value;
    MarkGeometryChanged();
}

void Disc::SetArcEndRadians(float value) {
    settings.arcEndRadians = value;
    MarkGeometryChanged();
}

void Disc::BuildGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles) const {
    constexpr float Turn = Mathf::PI * 2.0f;
    // Limits the arc to one turn either way: start 0 and end 3π give a sweep of 2π. NaN passes
    // through clamp, hence the isfinite test below.
    const float sweep = std::clamp(settings.arcEndRadians - settings.arcStartRadians, -Turn, Turn);
    const float radius = std::max(settings.radius, 0.0f);
    if (!std::isfinite(sweep) || sweep == 0.0f || radius == 0.0f) {
        return;
    }
    // The segment count follows the arc: a quarter turn gives 0.25 * 64 = 16, and the smallest arc
    // still gets one.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / Turn * SegmentsPerTurn)));
    auto rim = [&](int i, float r) {
        const float angle = settings.arcStartRadians + sweep * static_cast<float>(i) / static_cast<float>(segments);
        return Vector3(std::cos(angle) * r, std::sin(angle) * r, 0.0f);
    };
    if (settings.type == DiscType::Disc) {
        // The centre is vertex 0, so rim point i is vertex i + 1. There is one more rim point than
        // segments; on a full turn the last repeats the first position.
        vertices.push_back(Vector3::zero);
        for (int i = 0; i <= segments; ++i) {
            vertices.push_back(rim(i, radius));
        }
        for (int i = 0; i < segments; ++i) {
            triangles.insert(triangles.end(), {0, i + 1, i + 2});
        }
        return;
    }
    const float half = std::max(settings.thickness, 0.0f) * 0.5f;
    // Radius 1 and thickness 0.1 give edges at 0.95 and 1.05.
    const float inner = std::max(radius - half, 0.0f);
    const float outer = radius + half;
    for (int i = 0; i <= segments; ++i) {
        vertices.push_back(rim(i, inner));
        vertices.push_back(rim(i, outer));
    }
    for (int i = 0; i < segments; ++i) {
        // Inner points have even indices and outer ones odd, so segment 0 joins 0, 1, 2 and 2, 1,
        // 3.
        const int a = i * 2;
        triangles.insert(triangles.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
}

Component* Disc::CloneInto(GameObject& target, CloneMap&) const {
    return CloneShape(target, *this);
}

} // namespace Engine
