#pragma once

#include "engine/core/PersistentEvent.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class RectTransform;

// A value between minValue and maxValue (whole numbers when asked) set by dragging or pressing along
// its rectangle. The value setter clamps (and rounds) and raises onValueChanged only when the value
// changes; changing the limits clamps the value again, which may raise it. The fill rectangle's anchors
// span the filled part, the handle's anchors sit at the value. The arrow keys along its axis step the
// value (by 1 with whole numbers, else a tenth of the range) unless explicit navigation leads away;
// with automatic navigation they never leave the slider along its axis.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    struct Settings {
        Ref<RectTransform> fillRect;
        Ref<RectTransform> handleRect;
        Direction direction = Direction::LeftToRight;
        float minValue = 0.0f;
        float maxValue = 1.0f;
        bool wholeNumbers = false;
        float value = 0.0f;
    };

    [[nodiscard]] float value() const;
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    [[nodiscard]] float minValue() const { return settings.minValue; }
    void SetMinValue(float value);
    [[nodiscard]] float maxValue() const { return settings.maxValue; }
    void SetMaxValue(float value);
    [[nodiscard]] bool wholeNumbers() const { return settings.wholeNumbers; }
    void SetWholeNumbers(bool value);
    // 0..1 between the limits (0 when they are equal).
    [[nodiscard]] float normalizedValue() const;
    void SetNormalizedValue(float value);
    [[nodiscard]] Direction direction() const { return settings.direction; }
    void SetDirection(Direction value);
    [[nodiscard]] RectTransform* fillRect() const { return settings.fillRect.get(); }
    void SetFillRect(RectTransform* value);
    [[nodiscard]] RectTransform* handleRect() const { return settings.handleRect.get(); }
    void SetHandleRect(RectTransform* value);

    [[nodiscard]] PersistentEvent<float>& onValueChanged() { return changed; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;
    [[nodiscard]] Selectable* FindSelectableOnLeft() const override;
    [[nodiscard]] Selectable* FindSelectableOnRight() const override;
    [[nodiscard]] Selectable* FindSelectableOnUp() const override;
    [[nodiscard]] Selectable* FindSelectableOnDown() const override;
    void OnEnable() override;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    void Set(float value, bool sendCallback);
    [[nodiscard]] float ClampValue(float value) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);
    [[nodiscard]] bool MayDrag(const PointerEventData& eventData) const;
    [[nodiscard]] int axis() const;
    [[nodiscard]] bool reversed() const;
    [[nodiscard]] float stepSize() const;

    Settings settings;
    PersistentEvent<float> changed;
    Vector2 offset;
};

} // namespace Engine
