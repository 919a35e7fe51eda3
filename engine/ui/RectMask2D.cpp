/*
 * Computes the axis-aligned clipping bounds of the element from its world corners, or an empty
 * rectangle when the object has no RectTransform.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

Rect RectMask2D::canvasRect() const {
    const auto* rect = GetComponent<RectTransform>();
    if (rect == nullptr) {
        return {};
    }
    const auto corners = rect->GetWorldCorners();
    // Takes the extremes of the four corners because rotation changes which corner is leftmost or
    // lowest: a 100 by 100 square turned by 45 degrees gives bounds about 141 wide.
    float xMin = corners[0].x, xMax = corners[0].x, yMin = corners[0].y, yMax = corners[0].y;
    for (const Vector3& c : corners) {
        xMin = std::min(xMin, c.x);
        xMax = std::max(xMax, c.x);
        yMin = std::min(yMin, c.y);
        yMax = std::max(yMax, c.y);
    }
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

Component* RectMask2D::CloneInto(GameObject& target, CloneMap&) const {
    return target.AddComponent<RectMask2D>();
}

} // namespace Engine
