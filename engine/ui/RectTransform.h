#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace Engine {

// The rectangle of a UI element relative to its parent's rectangle: anchors (normalised corners in the
// parent), a pivot (normalised point of the own rectangle), the pivot's position from the anchors'
// reference point, and the size beyond the anchors' span. offsetMin and offsetMax are the lower-left
// and upper-right corners measured from their anchors; setting one keeps the other. The game object's
// Transform still carries the element's pose; layout comes with the UI.
class RectTransform final : public Component {
public:
    [[nodiscard]] Vector2 anchorMin() const { return minAnchor; }
    void SetAnchorMin(Vector2 value) { minAnchor = value; }
    [[nodiscard]] Vector2 anchorMax() const { return maxAnchor; }
    void SetAnchorMax(Vector2 value) { maxAnchor = value; }
    [[nodiscard]] Vector2 pivot() const { return pivotPoint; }
    void SetPivot(Vector2 value) { pivotPoint = value; }
    [[nodiscard]] Vector2 anchoredPosition() const { return position; }
    void SetAnchoredPosition(Vector2 value) { position = value; }
    [[nodiscard]] Vector2 sizeDelta() const { return size; }
    void SetSizeDelta(Vector2 value) { size = value; }

    [[nodiscard]] Vector2 offsetMin() const {
        return {position.x - size.x * pivotPoint.x, position.y - size.y * pivotPoint.y};
    }
    [[nodiscard]] Vector2 offsetMax() const {
        return {position.x + size.x * (1.0f - pivotPoint.x), position.y + size.y * (1.0f - pivotPoint.y)};
    }
    void SetOffsetMin(Vector2 value) { SetCorners(value, offsetMax()); }
    void SetOffsetMax(Vector2 value) { SetCorners(offsetMin(), value); }

private:
    void SetCorners(Vector2 lower, Vector2 upper) {
        size = {upper.x - lower.x, upper.y - lower.y};
        position = {lower.x + size.x * pivotPoint.x, lower.y + size.y * pivotPoint.y};
    }

    Vector2 minAnchor{0.5f, 0.5f};
    Vector2 maxAnchor{0.5f, 0.5f};
    Vector2 pivotPoint{0.5f, 0.5f};
    Vector2 position;
    Vector2 size{100.0f, 100.0f};
};

} // namespace Engine
