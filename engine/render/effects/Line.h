#pragma once

#include "engine/render/effects/ShapeRenderer.h"

namespace Engine {

// A straight band of `thickness` from `start` to `end` (local points), flat in the local XY plane
// (a line along local z turns its width along x). A zero-length line draws nothing.
class Line final : public ShapeRenderer {
public:
    // Everything a clone copies besides the renderer's materials and the colour.
    struct Settings {
        Vector3 start = Vector3::zero;
        Vector3 end = Vector3::right;
        float thickness = 0.1f;
    };

    [[nodiscard]] Vector3 start() const { return settings.start; }
    void SetStart(Vector3 value);
    [[nodiscard]] Vector3 end() const { return settings.end; }
    void SetEnd(Vector3 value);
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
