/*
 * Scrolls a content rectangle inside a view by rewriting the content's anchored position in answer
 * to drags, the wheel, glide, spring-back and linked bars. Both rectangles are measured in the
 * view's local space into viewBounds and contentBounds, which go stale when the content moves, so
 * UpdateBounds has to run before they are read. The input handlers move the content at once;
 * LateUpdate then lays out the bars, applies spring or glide, measures drag speed, raises the
 * change event and last writes size and value to the bars. In the other direction, a bar's
 * listener goes straight to SetNormalizedOnAxis. Axis index 0 is horizontal, 1 vertical.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"
#include "engine/runtime/Time.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace Engine {

namespace {

// How far an elastic overshoot of `overStretching` shows in a view of `viewSize`.
float RubberDelta(float overStretching, float viewSize) {
    // Grows ever more slowly and stays below viewSize, keeping the sign of the overshoot. An
    // overshoot of 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.f : 1.f);
}

// Returns a reference so that one loop body can assign to either component. Temporaries such as
// size() cannot bind here and take the const overload below.
float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

float At(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

} // namespace

void ScrollRect::SetHorizontalScrollbar(Scrollbar* value) {
    settings.horizontalScrollbar = Ref<Scrollbar>(value);
    // While disabled only the setting changes; OnEnable hooks whichever bar is set by then.
    if (isActiveAndEnabled()) {
        HookScrollbars();
    }
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* value) {
    settings.verticalScrollbar = Ref<Scrollbar>(value);
    if (isActiveAndEnabled()) {
        HookScrollbars();
    }
}

// Compares the bars in settings with those in hooked, which records where the listeners really
// sit. That lets a replaced bar be unhooked after settings has already changed, and makes repeated
// calls harmless to a bar that stayed the same.
void ScrollRect::HookScrollbars() {
    const Ref<Scrollbar> bars[2] = {settings.horizontalScrollbar, settings.verticalScrollbar};
    for (int axis = 0; axis < 2; ++axis) {
        if (hooked[axis].get() == bars[axis].get()) {
            continue;
        }
        if (Scrollbar* old = hooked[axis].get()) {
            old->onValueChanged().RemoveListener(hookTokens[axis]);
        }
        hooked[axis] = bars[axis];
        hookTokens[axis] = {};
        if (Scrollbar* bar = bars[axis].get()) {
            // The listener looks the view up through the Ref on each call and does nothing when
            // that yields null, so it does not rely on a raw this pointer.
            const Ref<ScrollRect> self(this);
            hookTokens[axis] = bar->onValueChanged().AddListener([self, axis](float value) {
                if (ScrollRect* view = self.get()) {
                    view->SetNormalizedOnAxis(value, axis);
                }
            });
        }
    }
}

void ScrollRect::UnhookScrollbars() {
    for (int axis = 0; axis < 2; ++axis) {
        if (Scrollbar* old = hooked[axis].get()) {
            old->onValueChanged().RemoveListener(hookTokens[axis]);
        }
        // Forgetting the bar matters as much as removing the listener: HookScrollbars skips a bar
        // still recorded here, so after a disable and enable it would never be listened to again.
        hooked[axis] = nullptr;
        hookTokens[axis] = {};
    }
}

RectTransform* ScrollRect::viewRect() const {
    RectTransform* view = settings.viewport.get();
    return view != nullptr ? view : GetComponent<RectTransform>();
}

// Const because the two boxes are mutable caches, which lets getters such as NormalizedOnAxis
// refresh them. Without a view both boxes keep their last values; without content only the content
// box is emptied.
void ScrollRect::UpdateBounds() const {
    RectTransform* view = viewRect();
    RectTransform* content = settings.content.get();
    if (view == nullptr) {
        return;
    }
    const Rect r = view->rect();
    viewBounds = {r.min(), r.max()};
    if (content == nullptr) {
        contentBounds = {};
        return;
    }
    // Starting from inverted extremes lets the first corner set both ends. Taking the minimum and
    // maximum over the transformed corners gives an axis-aligned box even when the content is
    // rotated relative to the view.
    Vector2 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 high{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    const Matrix4x4& toView = view->transform().worldToLocalMatrix();
    for (const Vector3& corner : content->GetWorldCorners()) {
        const Vector3 p = toView.MultiplyPoint3x4(corner);
        low = Vector2::Min(low, {p.x, p.y});
        high = Vector2::Max(high, {p.x, p.y});
    }
    // Content smaller than the view counts as view-sized, placed by its pivot.
    const Vector2 pivot = content->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = At(viewBounds.size(), axis) - (At(high, axis) - At(low, axis));
        if (excess > 0) {
            // The padding is split by the pivot. Content 0..60 in a view 100 long has an excess of
            // 40: pivot 0 gives shift -20, centre 50 and box 0..100, so the low edge stays put;
            // pivot 1 gives -40..60 and keeps the high edge.
            const float shift = excess * (At(pivot, axis) - 0.5f);
            const float centre = (At(low, axis) + At(high, axis)) / 2 - shift;
            const float half = At(viewBounds.size(), axis) / 2;
            At(low, axis) = centre - half;
            At(high, axis) = centre + half;
        }
    }
    contentBounds = {low, high};
}

// Returns the correction that would bring the content back over the view's edges after a further
// move by delta, or zero on an axis that is off or needs none. It relies on contentBounds being
// current and at least as large as the view, so that a gap can open at one end only.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (settings.movementType == MovementType::Unrestricted) {
        return offset;
    }
    const Vector2 low{contentBounds.min.x + delta.x, contentBounds.min.y + delta.y};
    const Vector2 high{contentBounds.max.x + delta.x, contentBounds.max.y + delta.y};
    if (settings.horizontal) {
        // A gap at the low end makes minOffset negative, one at the high end makes maxOffset
        // positive. With a view of 0..100 and content at 10..210, minOffset is -10 and moves the
        // content back to 0..200. The 0.001 tolerance keeps rounding noise from counting as a gap.
        const float minOffset = viewBounds.min.x - low.x;
        const float maxOffset = viewBounds.max.x - high.x;
        if (minOffset < -0.001f) {
            offset.x = minOffset;
        } else if (maxOffset > 0.001f) {
            offset.x = maxOffset;
        }
    }
    if (settings.vertical) {
        const float minOffset = viewBounds.min.y - low.y;
        const float maxOffset = viewBounds.max.y - high.y;
        if (maxOffset > 0.001f) {
            offset.y = maxOffset;
        } else if (minOffset < -0.001f) {
            offset.y = minOffset;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = settings.content.get();
    if (content == nullptr) {
        return;
    }
    const Vector2 current = content->anchoredPosition();
    // An axis that is switched off keeps its current coordinate, so callers may compute both
    // components without checking.
    if (!settings.horizontal) {
        position.x = current.x;
    }
    if (!settings.vertical) {
        position.y = current.y;
    }
    if (position.x != current.x || position.y != current.y) {
        content->SetAnchoredPosition(position);
        // Later CalculateOffset calls in the same frame read these boxes, so they must follow the
        // move at once.
        UpdateBounds();
    }
}

Vector2 ScrollRect::normalizedPosition() const {
    return {NormalizedOnAxis(0), NormalizedOnAxis(1)};
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetNormalizedOnAxis(value.x, 0);
    SetNormalizedOnAxis(value.y, 1);
}

float ScrollRect::NormalizedOnAxis(int axis) const {
    UpdateBounds();
    const float contentSize = At(contentBounds.size(), axis);
    const float viewSize = At(viewBounds.size(), axis);
    // With nothing hidden the division below would be by zero or a tiny number, so the answer
    // collapses to one end or the other.
    if (contentSize <= viewSize || Mathf::Approximately(contentSize, viewSize)) {
        return At(viewBounds.min, axis) > At(contentBounds.min, axis) ? 1.0f : 0.0f;
    }
    // The share of the hidden length lying before the view's low edge. A view of 0..100 over
    // content -50..250 gives 50 / (300 - 100) = 0.25.
    return (At(viewBounds.min, axis) - At(contentBounds.min, axis)) / (contentSize - viewSize);
}

// Inverse of NormalizedOnAxis: finds where the content's low edge has to be and shifts the content
// by the difference. The value is not clamped, and unlike SetContentAnchoredPosition this also
// moves an axis that is switched off.
void ScrollRect::SetNormalizedOnAxis(float value, int axis) {
    RectTransform* content = settings.content.get();
    if (content == nullptr) {
        return;
    }
    UpdateBounds();
    const float hidden = At(contentBounds.size(), axis) - At(viewBounds.size(), axis);
    const float wantedMin = At(viewBounds.min, axis) - value * hidden;
    Vector2 position = content->anchoredPosition();
    const float moved = wantedMin - At(contentBounds.min, axis);
    // Differences up to 0.01 units are ignored, which keeps rounding from rewriting the position
    // and stopping a glide.
    if (std::fabs(moved) > 0.01f) {
        At(position, axis) += moved;
        content->SetAnchoredPosition(position);
        // Left over speed would carry the content away from the requested place in the next
        // LateUpdate.
        At(speed, axis) = 0;
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    // Pressing the left button catches gliding content, even if no drag follows.
    if (eventData.button == PointerButton::Left) {
        speed = Vector2::zero;
    }
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* content = settings.content.get();
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || content == nullptr) {
        return;
    }
    // Records the pointer in view space and the content's position as fixed reference points.
    // OnDrag works from these two instead of adding up steps, and does nothing until dragging is
    // set here.
    UpdateBounds();
    pointerStart = Vector2::zero;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), eventData.position, nullptr, pointerStart);
    contentStart = content->anchoredPosition();
    dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* content = settings.content.get();
    if (!dragging || eventData.button != PointerButton::Left || !isActiveAndEnabled() || content == nullptr) {
        return;
    }
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), eventData.position, nullptr, local)) {
        return;
    }
    UpdateBounds();
    // Start position plus the pointer's whole travel. Measuring from the start keeps the elastic
    // resistance applied in earlier events from piling up.
    Vector2 position{contentStart.x + local.x - pointerStart.x, contentStart.y + local.y - pointerStart.y};
    const Vector2 current = content->anchoredPosition();
    // The bounds describe the content where it is now, so the delta is taken from the current
    // position and not from contentStart.
    const Vector2 offset = CalculateOffset({position.x - current.x, position.y - current.y});
    position.x += offset.x;
    position.y += offset.y;
    // The offset has just put the content back on the edge, as Clamped wants. Elastic then lets
    // part of the overshoot show: the offset points inwards, so subtracting its rubber value moves
    // outwards again.
    if (settings.movementType == MovementType::Elastic) {
        for (int axis = 0; axis < 2; ++axis) {
            if (At(offset, axis) != 0) {
                At(position, axis) -= RubberDelta(At(offset, axis), At(viewBounds.size(), axis));
            }
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) {
        dragging = false;
    }
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    RectTransform* content = settings.content.get();
    if (!isActiveAndEnabled() || content == nullptr) {
        return;
    }
    UpdateBounds();
    // The y component is negated so that a positive wheel y lowers the content and brings its
    // upper part into view.
    Vector2 delta{eventData.scrollDelta.x, -eventData.scrollDelta.y};
    // One scroll axis takes the wheel of either.
    if (settings.vertical && !settings.horizontal) {
        // The stronger of the two components wins. In a vertical view a delta of (3, -1) becomes
        // (0, 3).
        if (std::fabs(delta.x) > std::fabs(delta.y)) {
            delta.y = delta.x;
        }
        delta.x = 0;
    }
    if (settings.horizontal && !settings.vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) {
            delta.x = delta.y;
        }
        delta.y = 0;
    }
    scrolling = eventData.IsScrolling();
    const Vector2 current = content->anchoredPosition();
    Vector2 position{current.x + delta.x * settings.scrollSensitivity,
                     current.y + delta.y * settings.scrollSensitivity};
    // Elastic content may pass the edge here; LateUpdate springs it back, more slowly while
    // scrolling is set.
    if (settings.movementType == MovementType::Clamped) {
        const Vector2 offset = CalculateOffset({position.x - current.x, position.y - current.y});
        position.x += offset.x;
        position.y += offset.y;
    }
    SetContentAnchoredPosition(position);
}

// The order of steps matters: bar layout can resize the viewport, so it precedes the bounds; the
// drag speed needs last frame's previousPosition, so it precedes UpdatePrevious; the bars are
// written last, from the final position.
void ScrollRect::LateUpdate() {
    RectTransform* content = settings.content.get();
    if (content == nullptr) {
        return;
    }
    UpdateScrollbarLayout();
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2::zero);
    // While dragging, OnDrag alone places the content. A zero time step is skipped here and below
    // because nothing can move in it and the speed measurement divides by it.
    if (!dragging && dt > 0 && (offset != Vector2::zero || speed != Vector2::zero)) {
        Vector2 position = content->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (settings.movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float v = At(speed, axis);
                // Wheel steps that keep pushing past the edge meet a spring three times slower.
                const float smoothTime = scrolling ? settings.elasticity * 3.0f : settings.elasticity;
                At(position, axis) = Mathf::SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis), v,
                                                       smoothTime, std::numeric_limits<float>::infinity(), dt);
                // Speeds under one unit per second are cut to zero so that the motion ends instead
                // of creeping on.
                At(speed, axis) = std::fabs(v) < 1 ? 0 : v;
            } else if (settings.inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: at 0.135 a
                // speed of 1000 is 135 after one second, however many frames that took.
                At(speed, axis) *= std::pow(settings.decelerationRate, dt);
                if (std::fabs(At(speed, axis)) < 1) {
                    At(speed, axis) = 0;
                }
                At(position, axis) += At(speed, axis) * dt;
            } else {
                At(speed, axis) = 0;
            }
        }
        // The glide above may have run past an edge, so the new position is corrected before it is
        // written.
        if (settings.movementType == MovementType::Clamped) {
            const Vector2 current = content->anchoredPosition();
            const Vector2 clamp = CalculateOffset({position.x - current.x, position.y - current.y});
            position.x += clamp.x;
            position.y += clamp.y;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging && settings.inertia && dt > 0) {
        const Vector2 now = content->anchoredPosition();
        const Vector2 measured{(now.x - previousPosition.x) / dt, (now.y - previousPosition.y) / dt};
        // Blending smooths uneven pointer movement into the speed the release will glide with. At
        // dt 0.02 the weight is 0.2, so from rest a measured 500 gives 100 in the first frame.
        speed = Vector2::Lerp(speed, measured, dt * 10);
    }
    const Vector2 position = content->anchoredPosition();
    if (viewBounds != previousView || contentBounds != previousContent || !position.Equals(previousPosition)) {
        // Recorded before the event is raised, so content moved by a listener still differs from
        // the record next frame and is reported in turn.
        UpdatePrevious();
        changed.Invoke(normalizedPosition());
    }
    // The offset is computed afresh because the spring, the glide or a listener may have moved the
    // content since the first one.
    UpdateScrollbars(CalculateOffset(Vector2::zero)); // writes only what changed
    scrolling = false;
}

// A bar's size is the share of the content in view (less what an elastic overshoot hides), its value
// where the view is.
void ScrollRect::UpdateScrollbars(Vector2 offset) {
    Scrollbar* bars[2] = {settings.horizontalScrollbar.get(), settings.verticalScrollbar.get()};
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = bars[axis];
        if (bar == nullptr) {
            continue;
        }
        const float contentSize = At(contentBounds.size(), axis);
        // With content 400 long, a view of 100 and an overshoot of 20, the bar's size is 80 / 400
        // = 0.2, so it shrinks as the content is pulled past its end.
        const float shown = At(viewBounds.size(), axis) - std::fabs(At(offset, axis));
        bar->SetSize(contentSize > 0 ? std::clamp(shown / contentSize, 0.0f, 1.0f) : 1.0f);
        // A notifying write would come back through the bar's listener into SetNormalizedOnAxis,
        // which can move the content and cancel its speed.
        bar->SetValueWithoutNotify(NormalizedOnAxis(axis));
    }
}

// Which bars expand the viewport, the room each takes (thickness plus spacing) and whether the content
// overflows on each axis, measured in the view's space against the view as it would be with no
// expanding bar shown, less the room of those that will show.
ScrollRect::BarLayout ScrollRect::MeasureScrollbars() const {
    BarLayout layout;
    const Scrollbar* bars[2] = {settings.horizontalScrollbar.get(), settings.verticalScrollbar.get()};
    const ScrollbarVisibility visibility[2] = {settings.horizontalScrollbarVisibility,
                                               settings.verticalScrollbarVisibility};
    const float spacing[2] = {settings.horizontalScrollbarSpacing, settings.verticalScrollbarSpacing};
    const RectTransform* viewport = settings.viewport.get();
    // Only a viewport separate from this object's own rectangle can be resized to make room for a
    // bar.
    layout.canExpand = viewport != nullptr && viewport != GetComponent<RectTransform>();
    for (int axis = 0; axis < 2; ++axis) {
        const RectTransform* rect = bars[axis] != nullptr ? bars[axis]->GetComponent<RectTransform>() : nullptr;
        layout.expands[axis] =
            layout.canExpand && rect != nullptr && visibility[axis] == ScrollbarVisibility::AutoHideAndExpandViewport;
        if (rect != nullptr) {
            // A horizontal bar takes height from the view, a vertical one width.
            layout.room[axis] = (axis == 0 ? rect->rect().height : rect->rect().width) + spacing[axis];
        }
    }
    const RectTransform* view = viewRect();
    // The raw corners are measured because contentBounds is padded to the view. Content 50 wide in
    // a view of 200 would count as 200 and seem to overflow once a vertical bar took 20.
    Vector2 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 high{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    const Matrix4x4& toView = view->transform().worldToLocalMatrix();
    for (const Vector3& corner : settings.content.get()->GetWorldCorners()) {
        const Vector3 p = toView.MultiplyPoint3x4(corner);
        low = Vector2::Min(low, {p.x, p.y});
        high = Vector2::Max(high, {p.x, p.y});
    }
    const Vector2 extent{high.x - low.x, high.y - low.y};
    const Rect shown = view->rect();
    const Vector2 given = layout.canExpand ? viewport->sizeDelta() : Vector2::zero;
    // Takes out the inset written by UpdateScrollbarLayout: a width of 180 with a sizeDelta of -20
    // gives 200. The result is the same whether the bar is showing or not, so bars do not flip on
    // and off from frame to frame.
    const Vector2 base{shown.width - (layout.expands[1] ? given.x : 0.0f),
                       shown.height - (layout.expands[0] ? given.y : 0.0f)};
    constexpr float Slack = 0.01f;
    bool* needed = layout.needed;
    // Each bar's room can make the other axis overflow, so the vertical need is tested twice. With
    // a base of 200 by 200, rooms of 20 and content 210 by 195, height fits at first, width does
    // not, and then 195 exceeds 180, so both bars are needed.
    needed[1] = extent.y > base.y + Slack;
    needed[0] = extent.x > base.x - (layout.expands[1] && needed[1] ? layout.room[1] : 0.0f) + Slack;
    if (layout.expands[0] && needed[0] && !needed[1]) {
        needed[1] = extent.y > base.y - layout.room[0] + Slack;
    }
    return layout;
}

// Shows or hides the bars by their visibility, and for bars that expand the viewport, sizes the
// (stretched) viewport and the other bar around the ones shown. Nothing is written when nothing changed.
void ScrollRect::UpdateScrollbarLayout() {
    Scrollbar* bars[2] = {settings.horizontalScrollbar.get(), settings.verticalScrollbar.get()};
    if (bars[0] == nullptr && bars[1] == nullptr) {
        return;
    }
    const BarLayout layout = MeasureScrollbars();
    const ScrollbarVisibility visibility[2] = {settings.horizontalScrollbarVisibility,
                                               settings.verticalScrollbarVisibility};
    const bool scrolls[2] = {settings.horizontal, settings.vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (Scrollbar* bar = bars[axis]) {
            const bool show = visibility[axis] == ScrollbarVisibility::Permanent ? scrolls[axis] : layout.needed[axis];
            if (bar->gameObject().activeSelf() != show) {
                bar->gameObject().SetActive(show);
            }
        }
    }
    if (layout.expands[0] || layout.expands[1]) {
        // The inset is negative because sizeDelta of a stretched rectangle is relative to its
        // anchors: a bar 20 thick with spacing 3 gives -23. Once either bar expands, both
        // components are set here, and an axis without a shown expanding bar gets 0.
        const Vector2 wanted{layout.expands[1] && layout.needed[1] ? -layout.room[1] : 0.0f,
                             layout.expands[0] && layout.needed[0] ? -layout.room[0] : 0.0f};
        if (RectTransform* viewport = settings.viewport.get(); viewport->sizeDelta() != wanted) {
            viewport->SetSizeDelta(wanted);
        }
    }
    // Where both bars show, each stops short of the other.
    for (int axis = 0; axis < 2; ++axis) {
        const int other = 1 - axis;
        RectTransform* rect = bars[axis] != nullptr ? bars[axis]->GetComponent<RectTransform>() : nullptr;
        if (rect == nullptr || !layout.expands[other]) {
            continue;
        }
        Vector2 size = rect->sizeDelta();
        // Refers into size, so only the bar's length changes and its thickness is written back as
        // it was.
        float& along = axis == 0 ? size.x : size.y;
        const float wanted = layout.needed[other] ? -layout.room[other] : 0.0f;
        if (along != wanted) {
            along = wanted;
            rect->SetSizeDelta(size);
        }
    }
}

void ScrollRect::OnEnable() {
    HookScrollbars();
}

void ScrollRect::OnDisable() {
    UnhookScrollbars();
    // A drag cut short by disabling must not resume on enabling; OnDrag then waits for a new
    // OnBeginDrag.
    dragging = false;
    scrolling = false;
    speed = Vector2::zero;
}

void ScrollRect::UpdatePrevious() {
    previousPosition = settings.content.get() != nullptr ? settings.content.get()->anchoredPosition() : Vector2::zero;
    previousView = viewBounds;
    previousContent = contentBounds;
}

Component* ScrollRect::CloneInto(GameObject& target, CloneMap& map) const {
    auto* copy = target.AddComponent<ScrollRect>();
    copy->settings = settings;
    // The plain copy still refers to the source's objects, so each reference is put through the
    // map. Speed, drag state and listener records are not copied.
    map.Remap(copy->settings.content, settings.content);
    map.Remap(copy->settings.viewport, settings.viewport);
    map.Remap(copy->settings.horizontalScrollbar, settings.horizontalScrollbar);
    map.Remap(copy->settings.verticalScrollbar, settings.verticalScrollbar);
    copy->changed = changed.ClonePersistent();
    return copy;
}

} // namespace Engine
