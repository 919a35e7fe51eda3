#pragma once

#include "engine/math/Vector2.h"
#include "engine/render/effects/ShapeRenderer.h"

namespace Engine {

// A rectangle of `size` centred on the object's origin in its local XY plane: filled, or a border of
// `thickness` drawn inside its edges (a border thicker than half the size fills it).
class Rectangle final : public ShapeRenderer {
public:
    [[nodiscard]] Vector2 size() const { return extent; }
    void SetSize(Vector2 value);
    [[nodiscard]] bool filled() const { return solid; }
    void SetFilled(bool value);
    [[nodiscard]] float thickness() const { return border; }
    void SetThickness(float value);

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

protected:
    void BuildGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles) const override;

private:
    friend class ShapeRenderer;
    void CopySettingsFrom(const Rectangle& other);

    Vector2 extent = Vector2::one;
    bool solid = true;
    float border = 0.1f;
};

} // namespace Engine
