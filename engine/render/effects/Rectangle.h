#pragma once

#include "engine/math/Vector2.h"
#include "engine/render/effects/ShapeRenderer.h"

namespace Engine {

// A rectangle of `size` centred on the object's origin in its local XY plane: filled, or a border of
// `thickness` drawn inside its edges (a border thicker than half the size fills it).
class Rectangle final : public ShapeRenderer {
public:
    // Everything a clone copies besides the renderer's materials and the colour.
    struct Settings {
        Vector2 size = Vector2::one;
        bool filled = true;
        float thickness = 0.1f;
    };

    [[nodiscard]] Vector2 size() const { return settings.size; }
    void SetSize(Vector2 value);
    [[nodiscard]] bool filled() const { return settings.filled; }
    void SetFilled(bool value);
    [[nodiscard]] float thickness() const { return settings.thickness; }
    void SetThickness(float value);

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

protected:
    void BuildGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles) const override;

private:
    friend class ShapeRenderer;

    Settings settings;
};

} // namespace Engine
