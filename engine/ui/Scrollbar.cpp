/*
 * Keeps a value from 0 to 1 and a handle size, and shows both through the handle's anchors on its
 * track. Dragging, holding a press on the track and navigation moves each work out a new value;
 * Set clamps, snaps and stores it, redraws the handle and then notifies if asked to. A press
 * starts a coroutine that pages towards the pointer each frame until pressedOnTrack is cleared by
 * a release, the start of a drag or disabling. Direction is reduced to axis() and reversed(),
 * which the drawing and input code share.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/YieldInstructions.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/BaseInputModule.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInputSource.h"

namespace Engine {

float Scrollbar::value() const {
    // Snapped on reading as well, since CloneInto copies settings whole without going through Set.
    return Snapped(settings.value);
}

void Scrollbar::SetSize(float value) {
    // NaN is caught first because std::clamp would pass it through, and it would then compare
    // unequal to the stored size on each call.
    const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    if (clamped != settings.size) {
        settings.size = clamped;
        UpdateVisuals();
    }
}

void Scrollbar::SetNumberOfSteps(int value) {
    if (value != settings.numberOfSteps) {
        settings.numberOfSteps = std::max(0, value);
        // Puts the current value on the new grid and notifies if that moves it. Set returns early
        // when it does not, hence the separate redraw.
        Set(settings.value, true);
        UpdateVisuals();
    }
}

void Scrollbar::SetDirection(Direction value) {
    settings.direction = value;
    UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* value) {
    settings.handleRect = Ref<RectTransform>(value);
    UpdateVisuals();
}

void Scrollbar::Set(float input, bool sendCallback) {
    const float next = Snapped(std::isnan(input) ? 0.0f : std::clamp(input, 0.0f, 1.0f));
    // Compared after snapping, so input that stays within the same step neither redraws nor
    // notifies.
    if (next == settings.value) {
        return;
    }
    settings.value = next;
    UpdateVisuals();
    if (sendCallback) {
        // Raised last, so listeners find the new value stored and the handle already moved.
        changed.Invoke(next);
    }
}

float Scrollbar::Snapped(float input) const {
    // A count of 0 or 1 means a continuous value, and also avoids dividing by zero stops. Five
    // steps give four stops: 0.6 * 4 = 2.4 rounds to 2, which yields 0.5.
    if (settings.numberOfSteps <= 1) {
        return input;
    }
    const auto stops = static_cast<float>(settings.numberOfSteps - 1);
    return Mathf::Round(input * stops) / stops;
}

// The handle's anchors cover `size` of the track, placed by the value along what is left.
void Scrollbar::UpdateVisuals() {
    RectTransform* handle = settings.handleRect.get();
    if (handle == nullptr) {
        return;
    }
    // Only the track left over by the handle is travelled. With size 0.25 and value 0.2 the
    // movement is 0.15, so the anchors span 0.15 to 0.4, or 0.6 to 0.85 when reversed.
    const float movement = std::clamp(value(), 0.0f, 1.0f) * (1.0f - settings.size);
    Vector2 low = handle->anchorMin();
    Vector2 high = handle->anchorMax();
    // References into low and high, so the anchors across the axis are written back unchanged.
    float& from = axis() == 0 ? low.x : low.y;
    float& to = axis() == 0 ? high.x : high.y;
    if (reversed()) {
        from = 1.0f - movement - settings.size;
        to = 1.0f - movement;
    } else {
        from = movement;
        to = movement + settings.size;
    }
    handle->SetAnchorMin(low);
    handle->SetAnchorMax(high);
}

bool Scrollbar::MayDrag(const PointerEventData& eventData) const {
    return isActiveAndEnabled() && IsInteractable() && eventData.button == PointerButton::Left;
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
    if (!MayDrag(eventData)) {
        return;
    }
    Selectable::OnPointerDown(eventData);
    pressPoint = eventData.position;
    pressedOnTrack = true;
    // An earlier repeat still running would page a second time each frame.
    StopCoroutine(repeat);
    repeat = StartCoroutine(ClickRepeat());
}

void Scrollbar::OnPointerUp(PointerEventData& eventData) {
    // Not subject to MayDrag: a release has to end the paging even if the bar has stopped being
    // interactable meanwhile.
    pressedOnTrack = false;
    Selectable::OnPointerUp(eventData);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

// A drag that starts on the handle keeps the grip point; one that starts on the track grips the centre.
void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
    // Ends the paging of the initial press, which would otherwise move the handle against the
    // drag.
    pressedOnTrack = false;
    RectTransform* handle = settings.handleRect.get();
    if (!MayDrag(eventData) || handle == nullptr) {
        return;
    }
    offset = Vector2::zero;
    Vector2 local;
    // Tests where the press happened, not where the pointer is now, since it may have left the
    // handle already.
    if (RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.pressPosition) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, eventData.pressPosition, nullptr, local)) {
        offset = {local.x - handle->rect().center().x, local.y - handle->rect().center().y};
    }
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    RectTransform* handle = settings.handleRect.get();
    RectTransform* track = handle != nullptr ? handle->parentRect() : nullptr;
    if (!MayDrag(eventData) || track == nullptr) {
        return;
    }
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, eventData.position, nullptr, local)) {
        return;
    }
    const Rect r = track->rect();
    const int a = axis();
    const float length = a == 0 ? r.width : r.height;
    const float remaining = length * (1.0f - settings.size);
    // A handle that fills the track has nowhere to go, and the division below needs a positive
    // length.
    if (remaining <= 0) {
        return;
    }
    // Where the handle's anchored part would start with its grip point under the pointer.
    const float centre = (a == 0 ? local.x - offset.x - r.x : local.y - offset.y - r.y);
    // On a track of 200 with size 0.25 the handle is 50 long and 150 remain. A centre at 100 gives
    // a start of 75 and so a value of 0.5.
    const float start = centre - length * settings.size * 0.5f;
    const float t = std::clamp(start / remaining, 0.0f, 1.0f);
    SetValue(reversed() ? 1.0f - t : t);
}

Coroutine Scrollbar::ClickRepeat() {
    while (pressedOnTrack) {
        // The pointer is read again each frame so that paging follows it; the press point serves
        // when no input source is available.
        Vector2 point = pressPoint;
        if (const EventSystem* system = EventSystem::current()) {
            const BaseInputModule* module = system->currentInputModule();
            if (const IUIInputSource* source = module != nullptr ? module->inputSource() : nullptr) {
                point = source->mousePosition();
            }
        }
        PageTowards(point);
        co_await NextFrame{};
    }
}

void Scrollbar::PageTowards(Vector2 screenPoint) {
    RectTransform* handle = settings.handleRect.get();
    Vector2 local;
    // Paging rests once the handle is under the pointer. The coroutine keeps running, so it
    // resumes if the held pointer moves off the handle.
    if (handle == nullptr || RectTransformUtility::RectangleContainsScreenPoint(*handle, screenPoint) ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, screenPoint, nullptr, local)) {
        return;
    }
    const Rect r = handle->rect();
    const float along = axis() == 0 ? local.x - r.center().x : local.y - r.center().y;
    // One page is the handle's own size: at size 0.2 and value 0.5, a point beyond the handle asks
    // for 0.7, or 0.3 when reversed.
    const float towardsEnd = along > 0 ? settings.size : -settings.size;
    SetValue(value() + (reversed() ? -towardsEnd : towardsEnd));
}

// Like a slider's: along the axis the value steps, across it the selection moves on.
void Scrollbar::OnMove(AxisEventData& eventData) {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        Selectable::OnMove(eventData);
        return;
    }
    const bool horizontalMove = eventData.moveDir == MoveDirection::Left || eventData.moveDir == MoveDirection::Right;
    // None needs its own test, because horizontalMove is false for it and would match a vertical
    // bar.
    const bool alongAxis = eventData.moveDir != MoveDirection::None && horizontalMove == (axis() == 0);
    const Selectable* away = FindSelectableFor(eventData.moveDir);
    // A neighbour along the axis takes precedence over stepping the value.
    if (!alongAxis || away != nullptr) {
        Selectable::OnMove(eventData);
        return;
    }
    const bool towardsEnd = eventData.moveDir == MoveDirection::Right || eventData.moveDir == MoveDirection::Up;
    // A reversed bar flips the sign: Right on a RightToLeft bar lowers the value.
    SetValue(value() + (towardsEnd != reversed() ? stepSize() : -stepSize()));
}

Selectable* Scrollbar::FindSelectableOnLeft() const {
    // Under Automatic navigation a horizontal bar names no neighbour to its left or right, leaving
    // those moves to change the value; a vertical bar does the same for up and down below.
    return navigation() == NavigationMode::Automatic && axis() == 0 ? nullptr : Selectable::FindSelectableOnLeft();
}

Selectable* Scrollbar::FindSelectableOnRight() const {
    return navigation() == NavigationMode::Automatic && axis() == 0 ? nullptr : Selectable::FindSelectableOnRight();
}

Selectable* Scrollbar::FindSelectableOnUp() const {
    return navigation() == NavigationMode::Automatic && axis() == 1 ? nullptr : Selectable::FindSelectableOnUp();
}

Selectable* Scrollbar::FindSelectableOnDown() const {
    return navigation() == NavigationMode::Automatic && axis() == 1 ? nullptr : Selectable::FindSelectableOnDown();
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    // Brings stored settings into range and onto the step grid without telling listeners. The
    // redraw is still needed, as Set skips it for an unchanged value.
    Set(settings.value, false);
    UpdateVisuals();
}

void Scrollbar::OnDisable() {
    pressedOnTrack = false;
    StopCoroutine(repeat);
    repeat = {};
    Selectable::OnDisable();
}

Component* Scrollbar::CloneInto(GameObject& target, CloneMap& map) const {
    auto* copy = target.AddComponent<Scrollbar>();
    // The settings inherited from Selectable are copied separately from the bar's own; a press in
    // progress is not carried over.
    CopySelectableSettingsTo(*copy, map);
    copy->settings = settings;
    map.Remap(copy->settings.handleRect, settings.handleRect);
    copy->changed = changed.ClonePersistent();
    return copy;
}

int Scrollbar::axis() const {
    return settings.direction == Direction::LeftToRight || settings.direction == Direction::RightToLeft ? 0 : 1;
}

bool Scrollbar::reversed() const {
    return settings.direction == Direction::RightToLeft || settings.direction == Direction::TopToBottom;
}

float Scrollbar::stepSize() const {
    // Five steps move by 0.25, exactly one stop; a continuous bar moves by a tenth.
    return settings.numberOfSteps > 1 ? 1.0f / static_cast<float>(settings.numberOfSteps - 1) : 0.1f;
}

} // namespace Engine
