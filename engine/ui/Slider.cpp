/*
 * Keeps a number within a range and shows it by moving the anchors of a fill and a handle
 * rectangle. Pointer presses and drags are turned into a 0..1 position by UpdateDrag, then into a
 * value; arrow moves along the axis step the value instead. Set clamps and stores the result,
 * redraws and then notifies listeners. Selection, tinting and moves across the axis are left to
 * Selectable.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

float Slider::value() const {
    return settings.wholeNumbers ? Mathf::Round(settings.value) : settings.value;
}

void Slider::SetMinValue(float value) {
    if (settings.minValue != value) {
        settings.minValue = value;
        Set(settings.value, true);
        // Set returns early when the clamped value is unchanged, yet the position can still move.
        // With value 5, changing the range from 0..10 to 0..20 shifts the handle from 0.5 to 0.25,
        // so the redraw is done here as well.
        UpdateVisuals();
    }
}

void Slider::SetMaxValue(float value) {
    if (settings.maxValue != value) {
        settings.maxValue = value;
        Set(settings.value, true);
        UpdateVisuals();
    }
}

void Slider::SetWholeNumbers(bool value) {
    if (settings.wholeNumbers != value) {
        settings.wholeNumbers = value;
        // Turning this on rounds the stored value; turning it off later does not bring the lost
        // fraction back.
        Set(settings.value, true);
        UpdateVisuals();
    }
}

float Slider::normalizedValue() const {
    // An empty range has no meaningful position, so the start is reported.
    if (Mathf::Approximately(settings.minValue, settings.maxValue)) {
        return 0.0f;
    }
    return Mathf::InverseLerp(settings.minValue, settings.maxValue, value());
}

void Slider::SetNormalizedValue(float value) {
    // With whole numbers over 0..10, 0.37 maps to 3.7 and ends up as 4.
    SetValue(Mathf::Lerp(settings.minValue, settings.maxValue, value));
}

void Slider::SetDirection(Direction value) {
    settings.direction = value;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* value) {
    settings.fillRect = Ref<RectTransform>(value);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* value) {
    settings.handleRect = Ref<RectTransform>(value);
    UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    // Checked before the base call, so a press that may not drag neither selects the slider nor
    // shows it pressed.
    if (!MayDrag(eventData)) {
        return;
    }
    Selectable::OnPointerDown(eventData);
    // Cleared on each accepted press, or the grip from an earlier one would shift the jump below.
    offset = Vector2::zero;
    // Pressing on the handle keeps the grip point; elsewhere the value jumps to the pointer.
    if (RectTransform* handle = settings.handleRect.get();
        handle != nullptr && RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.position)) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, eventData.position, nullptr, local)) {
            // Distance from the handle's centre to the grip. Pressing 4 units right of centre
            // stores 4, which UpdateDrag subtracts, so the handle does not jump when the drag
            // starts.
            offset = {local.x - handle->rect().center().x, local.y - handle->rect().center().y};
        }
    } else {
        UpdateDrag(eventData);
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (MayDrag(eventData)) {
        UpdateDrag(eventData);
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    // The drag begins with the first movement, without waiting for the pointer to travel a minimum
    // distance.
    eventData.useDragThreshold = false;
}

// A move along the slider's axis steps the value, in the direction the move points on screen; a move
// across it navigates.
void Slider::OnMove(AxisEventData& eventData) {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        Selectable::OnMove(eventData);
        return;
    }
    const bool horizontalMove = eventData.moveDir == MoveDirection::Left || eventData.moveDir == MoveDirection::Right;
    // None is excluded explicitly: it is not a horizontal move, so on a vertical slider the
    // comparison alone would count it as along the axis.
    const bool alongAxis = eventData.moveDir != MoveDirection::None && horizontalMove == (axis() == 0);
    // Under Automatic the overrides below answer null along the axis, so the value steps. An
    // Explicit target, or a neighbour found in Horizontal or Vertical mode, takes the move
    // instead.
    const Selectable* away = FindSelectableFor(eventData.moveDir);
    if (!alongAxis || away != nullptr) {
        Selectable::OnMove(eventData);
        return;
    }
    const bool towardsEnd = eventData.moveDir == MoveDirection::Right || eventData.moveDir == MoveDirection::Up;
    // On a RightToLeft slider a Right move has towardsEnd and reversed both true, so the value
    // goes down and the handle still moves right.
    SetValue(value() + (towardsEnd != reversed() ? stepSize() : -stepSize()));
}

Selectable* Slider::FindSelectableOnLeft() const {
    // Automatic would otherwise find a neighbour and leave the slider, making its value
    // unreachable by arrow keys.
    return navigation() == NavigationMode::Automatic && axis() == 0 ? nullptr : Selectable::FindSelectableOnLeft();
}

Selectable* Slider::FindSelectableOnRight() const {
    return navigation() == NavigationMode::Automatic && axis() == 0 ? nullptr : Selectable::FindSelectableOnRight();
}

Selectable* Slider::FindSelectableOnUp() const {
    return navigation() == NavigationMode::Automatic && axis() == 1 ? nullptr : Selectable::FindSelectableOnUp();
}

Selectable* Slider::FindSelectableOnDown() const {
    return navigation() == NavigationMode::Automatic && axis() == 1 ? nullptr : Selectable::FindSelectableOnDown();
}

float Slider::stepSize() const {
    // When the minimum exceeds the maximum the step is negative, which keeps the handle moving the
    // way the key points: over 10..0 a Right move goes from 10 to 9, position 0 to 0.1.
    return settings.wholeNumbers ? 1.0f : (settings.maxValue - settings.minValue) * 0.1f;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings a configured value into range without notifying; the redraw after it covers a value
    // that was already valid.
    Set(settings.value, false);
    UpdateVisuals();
}

Component* Slider::CloneInto(GameObject& target, CloneMap& map) const {
    auto* copy = target.AddComponent<Slider>();
    CopySelectableSettingsTo(*copy, map);
    // These are the slider's own settings, separate from the base settings copied above. The
    // references are remapped after the copy so that it cannot overwrite them.
    copy->settings = settings;
    map.Remap(copy->settings.fillRect, settings.fillRect);
    map.Remap(copy->settings.handleRect, settings.handleRect);
    copy->changed = changed.ClonePersistent();
    return copy;
}

void Slider::Set(float input, bool sendCallback) {
    const float next = ClampValue(input);
    // Compared after clamping, so dragging on past the end of the track does not notify again.
    if (settings.value == next) {
        return;
    }
    settings.value = next;
    // Value and visuals are updated before the listeners run, so a listener that reads the slider
    // sees the new state.
    UpdateVisuals();
    if (sendCallback) {
        changed.Invoke(next);
    }
}

float Slider::ClampValue(float input) const {
    // The range may be given in either order, but std::clamp requires low not to exceed high.
    const float low = std::min(settings.minValue, settings.maxValue);
    const float high = std::max(settings.minValue, settings.maxValue);
    // NaN would pass through the clamp and never compare equal in Set, so it becomes the low end.
    const float clamped = std::isnan(input) ? low : std::clamp(input, low, high);
    return settings.wholeNumbers ? Mathf::Round(clamped) : clamped;
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float n = normalizedValue();
    if (RectTransform* fill = settings.fillRect.get()) {
        // Only the anchors along the axis are replaced; those across it keep their layout. At n =
        // 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
        Vector2 low = fill->anchorMin();
        Vector2 high = fill->anchorMax();
        (a == 0 ? low.x : low.y) = reversed() ? 1.0f - n : 0.0f;
        (a == 0 ? high.x : high.y) = reversed() ? 1.0f : n;
        fill->SetAnchorMin(low);
        fill->SetAnchorMax(high);
    }
    if (RectTransform* handle = settings.handleRect.get()) {
        Vector2 low = handle->anchorMin();
        Vector2 high = handle->anchorMax();
        // Both anchors get the same position, so the handle moves along the track without being
        // stretched.
        const float at = reversed() ? 1.0f - n : n;
        (a == 0 ? low.x : low.y) = at;
        (a == 0 ? high.x : high.y) = at;
        handle->SetAnchorMin(low);
        handle->SetAnchorMax(high);
    }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    // The area the handle moves in, else the fill's, else the slider's own rectangle.
    RectTransform* area = nullptr;
    if (RectTransform* handle = settings.handleRect.get()) {
        // Anchors are fractions of the parent's rectangle, so the pointer has to be measured in
        // that same rectangle to land where UpdateVisuals puts the handle.
        area = handle->parentRect();
    }
    if (area == nullptr) {
        if (RectTransform* fill = settings.fillRect.get()) {
            area = fill->parentRect();
        }
    }
    if (area == nullptr) {
        area = GetComponent<RectTransform>();
    }
    if (area == nullptr) {
        return;
    }
    const Rect r = area->rect();
    const float size = axis() == 0 ? r.width : r.height;
    Vector2 local;
    // An area without extent, or a point that cannot be converted, leaves the value as it was.
    if (size <= 0 ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, nullptr, local)) {
        return;
    }
    // For an area starting at -100 and 200 wide, a pointer at 50 with a grip offset of 10 gives
    // 140, hence t = 0.7, or 0.3 when reversed.
    const float along = axis() == 0 ? local.x - r.x - offset.x : local.y - r.y - offset.y;
    const float t = std::clamp(along / size, 0.0f, 1.0f);
    SetNormalizedValue(reversed() ? 1.0f - t : t);
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
    return isActiveAndEnabled() && IsInteractable() && eventData.button == PointerButton::Left;
}

int Slider::axis() const {
    return settings.direction == Direction::LeftToRight || settings.direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    // Local coordinates grow rightwards and upwards, so the two directions that run against them
    // count as reversed.
    return settings.direction == Direction::RightToLeft || settings.direction == Direction::TopToBottom;
}

} // namespace Engine
