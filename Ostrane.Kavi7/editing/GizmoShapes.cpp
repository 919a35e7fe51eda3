/*
 * Creates the ring, disc and line shapes that tools draw their handles with, and lets a group of
 * them be recoloured as one. Each builder makes a child object of the given parent, places it,
 * adds one shape component and returns that, which the caller may then add to a set. A set holds
 * references to its shapes, so reading or writing the colour checks that an entry is live before
 * using it.
 */
#include "Ostrane.Kavi7/editing/GizmoShapes.h"

#include "engine/math/Quaternion.h"
#include "engine/render/effects/Disc.h"
#include "engine/render/effects/Line.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

// The first live shape answers, so once the first is destroyed the next one's colour counts. A set
// with none left gives white, although empty() stays false while dead entries remain.
Engine::Color GizmoShapeSet::color() const {
    for (const auto& shape : shapes) {
        if (const Engine::ShapeRenderer* live = shape.get()) {
            return live->color();
        }
    }
    return Engine::Color::white;
}

void GizmoShapeSet::SetColor(Engine::Color value) {
    for (const auto& shape : shapes) {
        if (Engine::ShapeRenderer* live = shape.get()) {
            live->SetColor(value);
        }
    }
}

namespace GizmoShapes {

namespace {

// Local XY (where shapes are drawn) onto the parent's XZ.
const Engine::Quaternion Flat = Engine::Quaternion::Euler(90.f, 0.f, 0.f);

} // namespace

Engine::Disc* AddFlatRing(Engine::Transform& parent, const std::string& name, float radius, float thickness,
                          Engine::Color colour, float height) {
    Engine::GameObject& object = *Engine::GameObject::Create(name, &parent);
    object.transform().SetLocalPosition({0.f, height, 0.f});
    object.transform().SetLocalRotation(Flat);
    auto* disc = object.AddComponent<Engine::Disc>();
    // Thickness alone picks the type: 0.12 gives a ring, 0 or less a filled disc.
    disc->SetType(thickness > 0.f ? Engine::DiscType::Ring : Engine::DiscType::Disc);
    disc->SetRadius(radius);
    disc->SetThickness(thickness);
    disc->SetColor(colour);
    disc->SetDrawOnTop(true);
    return disc;
}

Engine::Disc* AddUprightRing(Engine::Transform& parent, const std::string& name, float radius, float thickness,
                             Engine::Color colour, Engine::Vector3 at) {
    Engine::GameObject& object = *Engine::GameObject::Create(name, &parent);
    object.transform().SetLocalPosition(at);
    auto* disc = object.AddComponent<Engine::Disc>();
    disc->SetType(Engine::DiscType::Ring);
    disc->SetRadius(radius);
    disc->SetThickness(thickness);
    disc->SetColor(colour);
    disc->SetDrawOnTop(true);
    return disc;
}

Engine::Line* AddFlatLine(Engine::Transform& parent, const std::string& name, Engine::Vector3 start,
                          Engine::Vector3 end, float thickness, Engine::Color colour) {
    Engine::GameObject& object = *Engine::GameObject::Create(name, &parent);
    object.transform().SetLocalRotation(Flat);
    auto* line = object.AddComponent<Engine::Line>();
    // The flat turn maps local (x, y, 0) to (x, 0, y): hand the line its points in the turned frame.
    line->SetStart({start.x, start.z, -start.y});
    // For example, an end of (1, 2, 3) is handed over as (1, 3, -2), which the turn carries back
    // to (1, 2, 3).
    line->SetEnd({end.x, end.z, -end.y});
    line->SetThickness(thickness);
    line->SetColor(colour);
    line->SetDrawOnTop(true);
    return line;
}

Engine::Line* AddUprightLine(Engine::Transform& parent, const std::string& name, Engine::Vector3 start,
                             Engine::Vector3 end, float thickness, Engine::Color colour) {
    Engine::GameObject& object = *Engine::GameObject::Create(name, &parent);
    // No turn here: the line's own XY plane already stands upright in the parent, so the points go
    // in unchanged.
    auto* line = object.AddComponent<Engine::Line>();
    line->SetStart(start);
    line->SetEnd(end);
    line->SetThickness(thickness);
    line->SetColor(colour);
    line->SetDrawOnTop(true);
    return line;
}

} // namespace GizmoShapes

} // namespace Ostrane::Kavi7::Editing
