#pragma once

#include "engine/core/PersistentEvent.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventInterfaces.h"

namespace Engine {

class RectTransform;
class Scrollbar;

// Moves `content` inside `viewport` (its own rectangle when none) by dragging and by the wheel.
// Unrestricted lets the content go anywhere; Elastic lets it overshoot and springs back over
// `elasticity` seconds; Clamped keeps it inside. With inertia a released drag glides on, slowing by
// decelerationRate per second. normalizedPosition is 0 at the left / bottom end and 1 at the right /
// top; onValueChanged reports it whenever the content or the view moved. Real time throughout.
//
// Scroll bars follow the view: each frame their size is the visible share of the content and their
// value its normalised position, and moving a bar scrolls the content. Permanent bars show while their
// axis scrolls; AutoHide bars only while the content is larger than the view; AutoHideAndExpandViewport
// bars also give their room (their thickness plus spacing) back to a stretched viewport while hidden.
class ScrollRect final : public Behaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };

    struct Settings {
        Ref<RectTransform> content;
        Ref<RectTransform> viewport;
        bool horizontal = true;
        bool vertical = true;
        MovementType movementType = MovementType::Elastic;
        float elasticity = 0.1f;
        bool inertia = true;
        float decelerationRate = 0.135f;
        float scrollSensitivity = 1.0f;
        Ref<Scrollbar> horizontalScrollbar;
        Ref<Scrollbar> verticalScrollbar;
        ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
        ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
        float horizontalScrollbarSpacing = 0.0f;
        float verticalScrollbarSpacing = 0.0f;
    };

    [[nodiscard]] RectTransform* content() const { return settings.content.get(); }
    void SetContent(RectTransform* value) { settings.content = Ref<RectTransform>(value); }
    [[nodiscard]] RectTransform* viewport() const { return settings.viewport.get(); }
    void SetViewport(RectTransform* value) { settings.viewport = Ref<RectTransform>(value); }
    [[nodiscard]] bool horizontal() const { return settings.horizontal; }
    void SetHorizontal(bool value) { settings.horizontal = value; }
    [[nodiscard]] bool vertical() const { return settings.vertical; }
    void SetVertical(bool value) { settings.vertical = value; }
    [[nodiscard]] MovementType movementType() const { return settings.movementType; }
    void SetMovementType(MovementType value) { settings.movementType = value; }
    [[nodiscard]] float elasticity() const { return settings.elasticity; }
    void SetElasticity(float value) { settings.elasticity = value; }
    [[nodiscard]] bool inertia() const { return settings.inertia; }
    void SetInertia(bool value) { settings.inertia = value; }
    [[nodiscard]] float decelerationRate() const { return settings.decelerationRate; }
    void SetDecelerationRate(float value) { settings.decelerationRate = value; }
    [[nodiscard]] float scrollSensitivity() const { return settings.scrollSensitivity; }
    void SetScrollSensitivity(float value) { settings.scrollSensitivity = value; }

    [[nodiscard]] Scrollbar* horizontalScrollbar() const { return settings.horizontalScrollbar.get(); }
    void SetHorizontalScrollbar(Scrollbar* value);
    [[nodiscard]] Scrollbar* verticalScrollbar() const { return settings.verticalScrollbar.get(); }
    void SetVerticalScrollbar(Scrollbar* value);
    [[nodiscard]] ScrollbarVisibility horizontalScrollbarVisibility() const {
        return settings.horizontalScrollbarVisibility;
    }
    void SetHorizontalScrollbarVisibility(ScrollbarVisibility value) { settings.horizontalScrollbarVisibility = value; }
    [[nodiscard]] ScrollbarVisibility verticalScrollbarVisibility() const {
        return settings.verticalScrollbarVisibility;
    }
    void SetVerticalScrollbarVisibility(ScrollbarVisibility value) { settings.verticalScrollbarVisibility = value; }
    // Between the viewport and a bar that expands it.
    [[nodiscard]] float horizontalScrollbarSpacing() const { return settings.horizontalScrollbarSpacing; }
    void SetHorizontalScrollbarSpacing(float value) { settings.horizontalScrollbarSpacing = value; }
    [[nodiscard]] float verticalScrollbarSpacing() const { return settings.verticalScrollbarSpacing; }
    void SetVerticalScrollbarSpacing(float value) { settings.verticalScrollbarSpacing = value; }

    [[nodiscard]] Vector2 velocity() const { return speed; }
    void SetVelocity(Vector2 value) { speed = value; }

    [[nodiscard]] Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 value);
    [[nodiscard]] float horizontalNormalizedPosition() const { return NormalizedOnAxis(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedOnAxis(value, 0); }
    [[nodiscard]] float verticalNormalizedPosition() const { return NormalizedOnAxis(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedOnAxis(value, 1); }

    [[nodiscard]] PersistentEvent<Vector2>& onValueChanged() { return changed; }

    void StopMovement() { speed = Vector2::zero; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    struct Box {
        Vector2 min;
        Vector2 max;
        [[nodiscard]] Vector2 size() const { return {max.x - min.x, max.y - min.y}; }
        bool operator==(const Box&) const = default;
    };

    [[nodiscard]] RectTransform* viewRect() const;
    void UpdateBounds() const;
    [[nodiscard]] Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    [[nodiscard]] float NormalizedOnAxis(int axis) const;
    void SetNormalizedOnAxis(float value, int axis);
    void UpdatePrevious();
    // Listens to the bars now set (and no longer to the ones replaced).
    void HookScrollbars();
    void UnhookScrollbars();
    struct BarLayout {
        bool canExpand = false;
        bool expands[2] = {};
        float room[2] = {};
        bool needed[2] = {};
    };
    [[nodiscard]] BarLayout MeasureScrollbars() const;
    void UpdateScrollbarLayout();
    void UpdateScrollbars(Vector2 offset);

    Settings settings;
    PersistentEvent<Vector2> changed;
    Vector2 speed;
    Vector2 pointerStart;
    Vector2 contentStart;
    bool dragging = false;
    bool scrolling = false;
    mutable Box viewBounds;
    mutable Box contentBounds;
    Box previousView;
    Box previousContent;
    Vector2 previousPosition;
    Ref<Scrollbar> hooked[2];
    EventToken hookTokens[2];
};

} // namespace Engine
