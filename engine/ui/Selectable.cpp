/*
 * Implements a UI control that can be pointed at, pressed and selected, and that passes the
 * selection on to neighbouring controls. Pointer, selection and canvas group events set flags,
 * currentSelectionState reduces those flags to one state, and DoStateTransition turns that state
 * into a tint on the target graphic. Enabled controls sit in one shared list, filled by OnEnable
 * and emptied by OnDisable and the destructor, and FindSelectable searches it for the target of a
 * move. A subclass that overrides OnEnable or OnDisable has to call the base version, or the list
 * and the flags go stale.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Quaternion.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// The pointers are not owned. Order is the order of enabling, which decides ties in FindSelectable
// because a later equal score does not replace an earlier one.
std::vector<Selectable*>& Enabled() {
    // Never destroyed: selectables still alive at exit unregister after static destruction.
    static auto& selectables = *new std::vector<Selectable*>();
    return selectables;
}

// Where a ray from the rectangle's centre in `direction` (the rectangle's own space) leaves it, in the
// rectangle's space: navigation measures from the edge facing the move.
Vector3 PointOnRectEdge(const RectTransform* rect, Vector2 direction) {
    // Without a rectangle, the search starts from the transform's own origin.
    if (rect == nullptr) {
        return Vector3::zero;
    }
    // Scaling by the larger component puts the direction on the border of a square of half-size 1,
    // which is then stretched to the rectangle. For a 200 by 100 rectangle centred on zero, (0.6,
    // 0.8) becomes (0.75, 1) and gives the point (75, 50). A zero direction skips the division and
    // yields the centre.
    const float longest = std::max(std::fabs(direction.x), std::fabs(direction.y));
    if (longest > 0) {
        direction = {direction.x / longest, direction.y / longest};
    }
    const Rect r = rect->rect();
    return {r.center().x + r.width * 0.5f * direction.x, r.center().y + r.height * 0.5f * direction.y, 0};
}

} // namespace

Selectable::Selectable() = default;

Selectable::~Selectable() {
    // Does nothing when OnDisable has already removed the entry; otherwise it keeps a dangling
    // pointer out of the list.
    std::erase(Enabled(), this);
}

void Selectable::SetInteractable(bool value) {
    if (settings.interactable == value) {
        return;
    }
    // Stored before the state is worked out below, so that currentSelectionState already answers
    // Disabled.
    settings.interactable = value;
    if (!value) {
        if (EventSystem* system = EventSystem::current();
            system != nullptr && system->currentSelectedGameObject() == &gameObject()) {
            system->SetSelectedGameObject(nullptr);
        }
    }
    // An inactive control needs no redraw here, since OnEnable shows the current state when it
    // comes back.
    if (isActiveAndEnabled()) {
        DoStateTransition(currentSelectionState(), false);
    }
}

void Selectable::SetColors(const ColorBlock& value) {
    settings.colors = value;
    if (isActiveAndEnabled()) {
        DoStateTransition(currentSelectionState(), false);
    }
}

void Selectable::SetTargetGraphic(Graphic* value) {
    settings.targetGraphic = Ref<Graphic>(value);
    // Instant, so a newly assigned graphic takes on the current tint without fading into it.
    if (isActiveAndEnabled()) {
        DoStateTransition(currentSelectionState(), true);
    }
}

bool Selectable::IsInteractable() const {
    return settings.interactable && CanvasGroup::InteractableAt(gameObject());
}

// The order of the tests is the priority. After a click with the pointer still inside, both
// selection and pointerInside are set, and the control shows Selected rather than Highlighted.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (pointerDown) {
        return SelectionState::Pressed;
    }
    if (selection) {
        return SelectionState::Selected;
    }
    if (pointerInside) {
        return SelectionState::Highlighted;
    }
    return SelectionState::Normal;
}

void Selectable::Select() {
    EventSystem* system = EventSystem::current();
    // A request made while the event system is already changing the selection is dropped, not
    // queued.
    if (system == nullptr || system->alreadySelecting()) {
        return;
    }
    system->SetSelectedGameObject(&gameObject());
}

// Among the controls ahead (positive along the direction), the best has the highest cosine-over-distance
// score: close and nearly straight ahead. With wrap-around and none ahead, the one farthest behind.
Selectable* Selectable::FindSelectable(Vector3 direction) const {
    direction = direction.normalized();
    // The edge point is chosen in the control's own space, so the world direction is rotated back
    // first; TransformPoint then returns the point to world space.
    const Vector3 local = Quaternion::Inverse(transform().rotation()) * direction;
    const Vector3 from = transform().TransformPoint(PointOnRectEdge(GetComponent<RectTransform>(), {local.x, local.y}));
    const bool wrap = settings.wrapAround && (settings.navigation == NavigationMode::Horizontal ||
                                              settings.navigation == NavigationMode::Vertical);
    float bestScore = -std::numeric_limits<float>::infinity();
    float bestBehind = -std::numeric_limits<float>::infinity();
    Selectable* best = nullptr;
    Selectable* behind = nullptr;
    for (Selectable* other : Enabled()) {
        // The list holds enabled controls only, so what is left to filter is this control, those
        // that are not interactable and those that opted out of navigation.
        if (other == this || !other->IsInteractable() || other->navigation() == NavigationMode::None) {
            continue;
        }
        const RectTransform* rect = other->GetComponent<RectTransform>();
        const Vector2 centre = rect != nullptr ? rect->rect().center() : Vector2::zero;
        const Vector3 to = other->transform().TransformPoint({centre.x, centre.y, 0}) - from;
        const float along = Vector3::Dot(direction, to);
        // Squared distance makes the far end win: straight behind, a control 2 units away scores 2
        // * 4 = 8 and one 5 units away scores 5 * 25 = 125.
        if (wrap && along < 0) {
            const float score = -along * to.sqrMagnitude();
            if (score > bestBehind) {
                bestBehind = score;
                behind = other;
            }
            continue;
        }
        // Also catches a control exactly at the starting point, where the score below would divide
        // zero by zero.
        if (along <= 0) {
            continue;
        }
        // Dividing by the squared length gives cosine over distance without a square root. A
        // control 10 units straight ahead scores 10 / 100 = 0.1 and beats a nearer one 6 ahead and
        // 6 aside, which scores 6 / 72 = 0.083.
        const float score = along / to.sqrMagnitude();
        if (score > bestScore) {
            bestScore = score;
            best = other;
        }
    }
    return best != nullptr || !wrap ? best : behind;
}

// Axis 0 is horizontal and 1 vertical. Explicit answers false because the FindSelectableOn*
// methods return its targets before asking here.
bool Selectable::navigatesAlong(int axis) const {
    switch (settings.navigation) {
    case NavigationMode::Automatic:
        return true;
    case NavigationMode::Horizontal:
        return axis == 0;
    case NavigationMode::Vertical:
        return axis == 1;
    case NavigationMode::None:
    case NavigationMode::Explicit:
        break;
    }
    return false;
}

Selectable* Selectable::FindSelectableOnLeft() const {
    if (settings.navigation == NavigationMode::Explicit) {
        return settings.selectOnLeft.get();
    }
    // The direction is turned with the control, so on a rotated control left means its own left,
    // not the screen's.
    return navigatesAlong(0) ? FindSelectable(transform().rotation() * Vector3::left) : nullptr;
}

Selectable* Selectable::FindSelectableOnRight() const {
    if (settings.navigation == NavigationMode::Explicit) {
        return settings.selectOnRight.get();
    }
    return navigatesAlong(0) ? FindSelectable(transform().rotation() * Vector3::right) : nullptr;
}

Selectable* Selectable::FindSelectableOnUp() const {
    if (settings.navigation == NavigationMode::Explicit) {
        return settings.selectOnUp.get();
    }
    return navigatesAlong(1) ? FindSelectable(transform().rotation() * Vector3::up) : nullptr;
}

Selectable* Selectable::FindSelectableOnDown() const {
    if (settings.navigation == NavigationMode::Explicit) {
        return settings.selectOnDown.get();
    }
    return navigatesAlong(1) ? FindSelectable(transform().rotation() * Vector3::down) : nullptr;
}

void Selectable::OnMove(AxisEventData& eventData) {
    // The lookup goes through the virtual FindSelectableOn* methods, so a subclass can block or
    // redirect a direction without overriding OnMove.
    Navigate(FindSelectableFor(eventData.moveDir));
}

Selectable* Selectable::FindSelectableFor(MoveDirection direction) const {
    switch (direction) {
    case MoveDirection::Left:
        return FindSelectableOnLeft();
    case MoveDirection::Right:
        return FindSelectableOnRight();
    case MoveDirection::Up:
        return FindSelectableOnUp();
    case MoveDirection::Down:
        return FindSelectableOnDown();
    case MoveDirection::None:
        break;
    }
    return nullptr;
}

void Selectable::Navigate(Selectable* target) {
    // The active check matters for Explicit targets, which come straight from the settings and may
    // be disabled, unlike results of the search.
    if (target != nullptr && target->isActiveAndEnabled()) {
        target->Select();
    }
}

const std::vector<Selectable*>& Selectable::allSelectablesArray() {
    // This is the live list, not a copy: enabling, disabling or destroying a selectable while
    // iterating over it invalidates the iterators.
    return Enabled();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    // Recorded even while the control is not interactable, so the right state can be shown once it
    // becomes interactable again.
    pointerInside = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) {
        return;
    }
    if (IsInteractable() && settings.navigation != NavigationMode::None) {
        if (EventSystem* system = EventSystem::current()) {
            system->SetSelectedGameObject(&gameObject(), &eventData);
        }
    }
    // Set whether or not the control could be selected, so a control with navigation None still
    // shows Pressed.
    pointerDown = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) {
        return;
    }
    pointerDown = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
    selection = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
    selection = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::Awake() {
    // A graphic assigned beforehand is kept; otherwise the one on the same object, if there is
    // one, is tinted.
    if (settings.targetGraphic.get() == nullptr) {
        settings.targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
    }
}

void Selectable::OnEnable() {
    Enabled().push_back(this);
    // Gives OnCanvasGroupChanged an up-to-date value to compare against.
    groupsAllow = CanvasGroup::InteractableAt(gameObject());
    const EventSystem* system = EventSystem::current();
    // OnDisable cleared the flag, but the event system may still have this object selected, so the
    // answer is read from there.
    selection = system != nullptr && system->currentSelectedGameObject() == &gameObject();
    pointerDown = false;
    DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
    std::erase(Enabled(), this);
    pointerInside = false;
    pointerDown = false;
    selection = false;
    // Returns the graphic to its normal tint at once, so a control disabled in mid-press does not
    // keep the pressed look.
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::OnCanvasGroupChanged() {
    const bool allow = CanvasGroup::InteractableAt(gameObject());
    // Redraws only when the combined answer flips. If an outer group already blocks the control,
    // an inner group turning off leaves it false and nothing is redrawn.
    if (allow != groupsAllow) {
        groupsAllow = allow;
        if (isActiveAndEnabled()) {
            DoStateTransition(currentSelectionState(), false);
        }
    }
}

Component* Selectable::CloneInto(GameObject& target, CloneMap& map) const {
    auto* copy = target.AddComponent<Selectable>();
    // Pointer and selection flags are not copied; the clone starts with its own defaults.
    CopySelectableSettingsTo(*copy, map);
    return copy;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    // With Transition::None the graphic keeps whatever colour it has.
    if (settings.transition != Transition::ColorTint) {
        return;
    }
    Graphic* graphic = settings.targetGraphic.get();
    if (graphic == nullptr) {
        return;
    }
    const ColorBlock& c = settings.colors;
    Color tint = c.normalColor;
    switch (state) {
    case SelectionState::Normal:
        break;
    case SelectionState::Highlighted:
        tint = c.highlightedColor;
        break;
    case SelectionState::Pressed:
        tint = c.pressedColor;
        break;
    case SelectionState::Selected:
        tint = c.selectedColor;
        break;
    case SelectionState::Disabled:
        tint = c.disabledColor;
        break;
    }
    graphic->CrossFadeColor(tint * c.colorMultiplier, instant ? 0.0f : c.fadeDuration, true, true);
}

void Selectable::EvaluateAndTransitionToSelectionState() {
    // While the control is not interactable its state stays Disabled, so pointer and selection
    // changes have nothing new to show.
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    DoStateTransition(currentSelectionState(), false);
}

void Selectable::CopySelectableSettingsTo(Selectable& copy, CloneMap& map) const {
    // The whole-struct copy has to come first, because it would overwrite references that were
    // already remapped. A new Ref field in Settings needs its own Remap call below.
    copy.settings = settings;
    map.Remap(copy.settings.targetGraphic, settings.targetGraphic);
    map.Remap(copy.settings.selectOnUp, settings.selectOnUp);
    map.Remap(copy.settings.selectOnDown, settings.selectOnDown);
    map.Remap(copy.settings.selectOnLeft, settings.selectOnLeft);
    map.Remap(copy.settings.selectOnRight, settings.selectOnRight);
}

} // namespace Engine
