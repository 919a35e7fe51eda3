#pragma once

#include <array>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/ui/detail/CachedComponent.h"

namespace Engine {

class Camera;

// The rectangle of a UI element relative to its parent's rectangle: anchors (normalised corners in the
// parent), a pivot (normalised point of the own rectangle), the pivot's position from the anchors'
// reference point, and the size beyond the anchors' span. offsetMin and offsetMax are the lower-left
// and upper-right corners measured from their anchors; setting one keeps the other.
//
// The element's Transform carries the result: its local x and y are the pivot in the parent rectangle's
// space, written whenever a value here changes and again by the canvas each frame (a parent that
// resized moves its children). Moving the Transform's local x, y from outside (a local-move tween) is
// taken over into anchoredPosition at the next write, so both ways of moving an element agree.
class RectTransform final : public Component {
public:
    struct Settings {
        Vector2 anchorMin{0.5f, 0.5f};
        Vector2 anchorMax{0.5f, 0.5f};
        Vector2 pivot{0.5f, 0.5f};
        Vector2 anchoredPosition;
        Vector2 sizeDelta{100.0f, 100.0f};
    };

    [[nodiscard]] Vector2 anchorMin() const { return settings.anchorMin; }
    void SetAnchorMin(Vector2 value);
    [[nodiscard]] Vector2 anchorMax() const { return settings.anchorMax; }
    void SetAnchorMax(Vector2 value);
    [[nodiscard]] Vector2 pivot() const { return settings.pivot; }
    void SetPivot(Vector2 value);
    [[nodiscard]] Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 value);
    [[nodiscard]] Vector2 sizeDelta() const { return settings.sizeDelta; }
    void SetSizeDelta(Vector2 value);

    [[nodiscard]] Vector2 offsetMin() const;
    [[nodiscard]] Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);

    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    // Sets the size along one axis (0 x, 1 y) so that rect() has that size, whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Anchors the element to one edge of its parent along that edge's axis, `inset` from it, `size` long.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The rectangle in the element's own space: the pivot is the origin.
    [[nodiscard]] Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right; in the element's own space or in world space
    // (screen pixels under an overlay canvas).
    [[nodiscard]] std::array<Vector3, 4> GetLocalCorners() const;
    [[nodiscard]] std::array<Vector3, 4> GetWorldCorners() const;

    // The parent's RectTransform, or null for a root or a parent without one.
    [[nodiscard]] RectTransform* parentRect() const;

    // Writes the Transform's local x, y from these values and does the same for every descendant (their
    // parent rectangle may have changed). The canvas calls it each frame; setters call it at once.
    void Refresh();

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

    // The canvas's per-frame pass: writes this element's position in `parent` (its parent's rectangle)
    // and returns its own rectangle, leaving the children to the caller.
    Rect PlaceIn(const Rect& parent);

private:
    friend class Canvas;

    // The anchors' reference point for the pivot, in the parent's space.
    [[nodiscard]] Vector2 AnchorReference(const Rect& parent) const;
    [[nodiscard]] Rect RectIn(const Rect& parent) const;
    [[nodiscard]] Rect ParentRectOrEmpty() const;
    void AdoptExternalMove();
    void RefreshIn(const Rect& parent);

    Settings settings;
    Vector2 written; // the local x, y last written to the Transform
    bool hasWritten = false;
    detail::CachedComponent<RectTransform> parentCache;
};

// Screen-space helpers for UI rectangles. `camera` null means an overlay canvas: screen pixels are world
// units and the view looks down the z axis.
class RectTransformUtility {
public:
    // The point on the rectangle's plane under the screen point, in the rectangle's own space. False when
    // the plane is seen edge-on (then local is left unchanged).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector2& local);
    [[nodiscard]] static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                           const Camera* camera = nullptr);
};

} // namespace Engine
