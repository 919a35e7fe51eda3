#pragma once

#include "engine/core/PersistentEvent.h"
#include "engine/core/Ref.h"
#include "engine/runtime/CoroutineHandle.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Coroutine;
class RectTransform;

// A handle that slides along its parent's rectangle: value 0..1 is where it sits, size 0..1 how much of
// the track it covers (a scroll view sets both from its content). Dragging the handle moves the value
// with the pointer; holding the pointer on the track pages the handle towards it, one size per frame,
// until it is under the pointer. numberOfSteps above 1 snaps the value to that many stops. The arrow
// keys along its axis step the value (one stop, else a tenth) unless explicit navigation leads away.
// onValueChanged fires only when the value changes.
class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    struct Settings {
        Ref<RectTransform> handleRect;
        Direction direction = Direction::LeftToRight;
        float value = 0.0f;
        float size = 0.2f;
        int numberOfSteps = 0;
    };

    [[nodiscard]] float value() const;
    // Clamped to 0..1 and snapped to the steps.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    [[nodiscard]] float size() const { return settings.size; }
    // Clamped to 0..1.
    void SetSize(float value);
    [[nodiscard]] int numberOfSteps() const { return settings.numberOfSteps; }
    void SetNumberOfSteps(int value);
    [[nodiscard]] Direction direction() const { return settings.direction; }
    void SetDirection(Direction value);
    [[nodiscard]] RectTransform* handleRect() const { return settings.handleRect.get(); }
    void SetHandleRect(RectTransform* value);

    [[nodiscard]] PersistentEvent<float>& onValueChanged() { return changed; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;
    [[nodiscard]] Selectable* FindSelectableOnLeft() const override;
    [[nodiscard]] Selectable* FindSelectableOnRight() const override;
    [[nodiscard]] Selectable* FindSelectableOnUp() const override;
    [[nodiscard]] Selectable* FindSelectableOnDown() const override;
    void OnEnable() override;
    void OnDisable() override;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    void Set(float value, bool sendCallback);
    [[nodiscard]] float Snapped(float value) const;
    void UpdateVisuals();
    [[nodiscard]] bool MayDrag(const PointerEventData& eventData) const;
    [[nodiscard]] int axis() const;
    [[nodiscard]] bool reversed() const;
    [[nodiscard]] float stepSize() const;
    // Pages towards the pointer each frame while it is held on the track.
    Coroutine ClickRepeat();
    void PageTowards(Vector2 screenPoint);

    Settings settings;
    PersistentEvent<float> changed;
    Vector2 offset;
    Vector2 pressPoint;
    bool pressedOnTrack = false;
    CoroutineHandle repeat;
};

} // namespace Engine
