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
    // Everything a clone copies besides the renderer's materials and the colour.
    struct Settings {
        DiscType type = DiscType::Disc;
        float radius = 1.0f;
        float thickness = 0.1f;
        float arcStartRadians = 0.0f;
        float arcEndRadians = Mathf::PI * 2.0f;
    };

    static constexpr int SegmentsPerTurn = 64;

    [[nodiscard]] DiscType type() const { return settings.type; }
    void SetType(DiscType value);
    [[nodiscard]] float radius() const { return settings.radius; }
    void SetRadius(float value);
    [[nodiscard]] float thickness() const { return settings.thickness; }
    void SetThickness(float value);
    [[nodiscard]] float arcStartRadians() const { return settings.arcStartRadians; }
    void SetArcStartRadians(float value);
    [[nodiscard]] float arcEndRadians() const { return settings.arcEndRadians; }
    void SetArcEndRadians(float value);

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

protected:
    void BuildGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles) const override;

private:
    friend class ShapeRenderer;

    Settings settings;
};

} // namespace Engine
