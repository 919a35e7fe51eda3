#pragma once

#include "engine/math/Mathf.h"
#include "engine/render/effects/ShapeRenderer.h"

namespace Engine {

enum class DiscType { Disc, Ring };

// A filled disc (a pie slice for a partial arc) or a ring (an arc band) around the object's origin in
// its local XY plane. Angles are radians from local +x towards +y; the arc runs from start to end (a
// negative sweep runs clockwise) and is whole from 2π on. A ring's band of `thickness` is centred on the
// radius (its inner edge stops at the centre).
class Disc final : public ShapeRenderer {
public:
    static constexpr int SegmentsPerTurn = 64;

    [[nodiscard]] DiscType type() const { return discType; }
    void SetType(DiscType value);
    [[nodiscard]] float radius() const { return discRadius; }
    void SetRadius(float value);
    [[nodiscard]] float thickness() const { return ringThickness; }
    void SetThickness(float value);
    [[nodiscard]] float arcStartRadians() const { return arcStart; }
    void SetArcStartRadians(float value);
    [[nodiscard]] float arcEndRadians() const { return arcEnd; }
    void SetArcEndRadians(float value);

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

protected:
    void BuildGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles) const override;

private:
    friend class ShapeRenderer;
    void CopySettingsFrom(const Disc& other);

    DiscType discType = DiscType::Disc;
    float discRadius = 1.0f;
    float ringThickness = 0.1f;
    float arcStart = 0.0f;
    float arcEnd = Mathf::PI * 2.0f;
};

} // namespace Engine
