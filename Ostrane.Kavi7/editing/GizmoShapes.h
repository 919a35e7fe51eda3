#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/effects/ShapeRenderer.h"

namespace Engine {
class Disc;
class Line;
class Transform;
} // namespace Engine

namespace Ostrane::Kavi7::Editing {

// Shapes of one gizmo that change colour together (the first one's colour is the set's). Shapes that
// were destroyed are skipped.
class GizmoShapeSet {
public:
    void Add(Engine::ShapeRenderer* shape) { shapes.emplace_back(shape); }
    [[nodiscard]] bool empty() const { return shapes.empty(); }
    [[nodiscard]] Engine::Color color() const;
    void SetColor(Engine::Color value);

private:
    std::vector<Engine::Ref<Engine::ShapeRenderer>> shapes;
};

// Builders of the shapes the gizmos are drawn with, as children of a tool's object. The shapes lie in
// their own XY plane, so the flat ones are turned to lie in the parent's XZ plane. Gizmo shapes are drawn
// on top, so a building in front never hides the handle the player is using.
namespace GizmoShapes {

// A ring (or, with thickness 0, a filled disc) lying flat at `height` above the parent's origin.
Engine::Disc* AddFlatRing(Engine::Transform& parent, const std::string& name, float radius, float thickness,
                          Engine::Color colour, float height = 0.f);
// An upright ring facing the parent's forward axis.
Engine::Disc* AddUprightRing(Engine::Transform& parent, const std::string& name, float radius, float thickness,
                             Engine::Color colour, Engine::Vector3 at = {});
// A band from `start` to `end` in the parent's space, lying flat (its width along the ground).
Engine::Line* AddFlatLine(Engine::Transform& parent, const std::string& name, Engine::Vector3 start,
                          Engine::Vector3 end, float thickness, Engine::Color colour);

// A band from `start` to `end` in the parent's space, standing upright (facing the parent's forward).
Engine::Line* AddUprightLine(Engine::Transform& parent, const std::string& name, Engine::Vector3 start,
                             Engine::Vector3 end, float thickness, Engine::Color colour);

} // namespace GizmoShapes

} // namespace Ostrane::Kavi7::Editing
