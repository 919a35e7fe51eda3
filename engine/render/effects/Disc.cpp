#include "engine/render/effects/Disc.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Disc::SetType(DiscType value) {
    discType = value;
    MarkGeometryChanged();
}

void Disc::SetRadius(float value) {
    discRadius = value;
    MarkGeometryChanged();
}

void Disc::SetThickness(float value) {
    ringThickness = value;
    MarkGeometryChanged();
}

void Disc::SetArcStartRadians(float value) {
    arcStart = value;
    MarkGeometryChanged();
}

void Disc::SetArcEndRadians(float value) {
    arcEnd = value;
    MarkGeometryChanged();
}

void Disc::BuildGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles) const {
    constexpr float Turn = Mathf::PI * 2.0f;
    const float sweep = std::clamp(arcEnd - arcStart, -Turn, Turn);
    const float radius = std::max(discRadius, 0.0f);
    if (!std::isfinite(sweep) || sweep == 0.0f || radius == 0.0f) {
        return;
    }
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / Turn * SegmentsPerTurn)));
    auto rim = [&](int i, float r) {
        const float angle = arcStart + sweep * static_cast<float>(i) / static_cast<float>(segments);
        return Vector3(std::cos(angle) * r, std::sin(angle) * r, 0.0f);
    };
    if (discType == DiscType::Disc) {
        vertices.push_back(Vector3::zero);
        for (int i = 0; i <= segments; ++i) {
            vertices.push_back(rim(i, radius));
        }
        for (int i = 0; i < segments; ++i) {
            triangles.insert(triangles.end(), {0, i + 1, i + 2});
        }
        return;
    }
    const float half = std::max(ringThickness, 0.0f) * 0.5f;
    const float inner = std::max(radius - half, 0.0f);
    const float outer = radius + half;
    for (int i = 0; i <= segments; ++i) {
        vertices.push_back(rim(i, inner));
        vertices.push_back(rim(i, outer));
    }
    for (int i = 0; i < segments; ++i) {
        const int a = i * 2;
        triangles.insert(triangles.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
}

Component* Disc::CloneInto(GameObject& target, CloneMap&) const {
    return CloneShape(target, *this);
}

void Disc::CopySettingsFrom(const Disc& other) {
    discType = other.discType;
    discRadius = other.discRadius;
    ringThickness = other.ringThickness;
    arcStart = other.arcStart;
    arcEnd = other.arcEnd;
    MarkGeometryChanged();
}

} // namespace Engine
