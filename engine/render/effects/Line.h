#pragma once

#include "engine/render/effects/ShapeRenderer.h"

namespace Engine {

// A straight band of `thickness` from `start` to `end` (local points), flat in the local XY plane
// (a line along local z turns its width along x). A zero-length line draws nothing.
class Line final : public ShapeRenderer {
public:
    [[nodiscard]] Vector3 start() const { return from; }
    void SetStart(Vector3 value);
    [[nodiscard]] Vector3 end() const { return to; }
    void SetEnd(Vector3 value);
    [[nodiscard]] float thickness() const { return width; }
    void SetThickness(float value);

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

protected:
    void BuildGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles) const override;

private:
    friend class ShapeRenderer;
    void CopySettingsFrom(const Line& other);

    Vector3 from = Vector3::zero;
    Vector3 to = Vector3::right;
    float width = 0.1f;
};

} // namespace Engine
