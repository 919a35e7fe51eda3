#pragma once

#include "engine/math/Rect.h"
#include "engine/scene/Behaviour.h"

namespace Engine {

// Clips the graphics below it (itself included) to its rectangle, as seen on screen, and lets the
// pointer reach them only inside it: the viewport of a scroll view. Clipping cuts the graphics' triangles
// at the rectangle's edges, exact for the axis-aligned quads UI is made of; graphics wholly outside are
// not drawn at all.
class RectMask2D final : public Behaviour {
public:
    // The rectangle on screen (the bounds of its world corners).
    [[nodiscard]] Rect canvasRect() const;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;
};

} // namespace Engine
