/*
 * Turns polled mouse and keyboard state into calls on UI handler interfaces, one pass per Process
 * call. Keyboard work goes first and targets the selected object; mouse work follows, with one
 * raycast shared by three per-button pointer records. Those records carry press, drag and hover
 * state from frame to frame, so a press in one pass decides which object later passes release or
 * drag. Hover belongs to the left pointer alone. Handlers may destroy objects, so targets are kept
 * as Ref and fetched again after calls out.
 */
#include "engine/ui/StandaloneInputModule.h"

#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace Engine {

namespace {

constexpr float DoubleClickSeconds = 0.3f;

// The nearest object that is `a` or above it and also `b` or above it.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (a == nullptr || b == nullptr) {
        return nullptr;
    }
    // Walking up from a on the outside makes the first match the nearest shared object. If b is a
    // itself or lies below it, the result is a; objects in separate trees give null.
    for (Transform* x = &a->transform(); x != nullptr; x = x->parent()) {
        for (Transform* y = &b->transform(); y != nullptr; y = y->parent()) {
            if (x == y) {
                return &x->gameObject();
            }
        }
    }
    return nullptr;
}

// Compares squared lengths to avoid a square root. With a threshold of 10, a move of (6, 8) gives
// 36 + 64 = 100, which meets 100 and starts the drag.
bool ShouldStartDrag(Vector2 pressed, Vector2 now, float threshold, bool useThreshold) {
    if (!useThreshold) {
        return true;
    }
    const Vector2 d{pressed.x - now.x, pressed.y - now.y};
    return d.sqrMagnitude() >= threshold * threshold;
}

} // namespace

// A slot's index doubles as its PointerButton value and as the button number passed to the input
// source, so the order must not change. Slot 0 keeps the default button.
StandaloneInputModule::StandaloneInputModule() {
    pointers[1].button = PointerButton::Right;
    pointers[2].button = PointerButton::Middle;
}

StandaloneInputModule::~StandaloneInputModule() = default;

// Takes ownership and destroys the previous source. Passing null leaves Process idle.
void StandaloneInputModule::SetInputSource(std::unique_ptr<IUIInputSource> value) {
    source = std::move(value);
}

// The button value is used as an array index without a check, so it must be 0, 1 or 2.
const PointerEventData& StandaloneInputModule::pointerData(PointerButton button) const {
    return pointers[static_cast<int>(button)];
}

// Reads the hover target left by the last exit and enter pass, so it does not raycast and can lag
// behind the mouse until the next Process.
bool StandaloneInputModule::IsPointerOverGameObject() const {
    return pointers[0].pointerEnter.get() != nullptr;
}

void StandaloneInputModule::Process() {
    if (source == nullptr || eventSystem() == nullptr) {
        return;
    }
    bool used = SendUpdateEventToSelectedObject();
    // Each stage runs only if the one before did not use its event: update, then move, then submit
    // and cancel. Mouse handling below does not depend on the outcome.
    if (eventSystem()->sendNavigationEvents() && !used) {
        used = SendMoveEventToSelectedObject();
        if (!used) {
            SendKeyEventsToSelectedObject();
        }
    } else {
        // Forgetting the held arrow stops it from repeating once navigation resumes; the key has
        // to be pressed afresh.
        heldMove = -1;
    }
    if (source->mousePresent()) {
        ProcessMouseEvent();
    }
}

// Returns whether the handler marked the event used, which is how a selected object keeps the keys
// from navigating.
bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
    EventSystem* system = eventSystem();
    GameObject* selected = system->currentSelectedGameObject();
    if (selected == nullptr) {
        return false;
    }
    BaseEventData data;
    ExecuteEvents::Execute<IUpdateSelectedHandler>(
        selected, data, [](IUpdateSelectedHandler& h, BaseEventData& d) { h.OnUpdateSelected(d); });
    return data.used();
}

namespace {

constexpr UIKey MoveKeys[4] = {UIKey::Left, UIKey::Up, UIKey::Right, UIKey::Down}; // by MoveDirection
// Uses the same index as MoveKeys, with y pointing up: index 1 is Up and gives (0, 1).
constexpr Vector2 MoveVectors[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};

} // namespace

// An arrow pressed this frame moves at once (vertical wins when both axes are pressed together); one
// still held moves again after RepeatDelay, then every RepeatInterval.
bool StandaloneInputModule::SendMoveEventToSelectedObject() {
    const float now = Time::unscaledTime();
    int direction = -1;
    // The order is Up, Down, Left, Right, and the first match wins, so Up also beats Down and Left
    // beats Right.
    for (const int d : {1, 3, 0, 2}) {
        if (source->GetKeyDown(MoveKeys[d])) {
            direction = d;
            break;
        }
    }
    // An arrow pressed at 2.0 s moves at once, again from 2.5 s, then from 2.6 s if that frame was
    // on time. Each wait counts from the frame that sent the move, so a slow frame delays the next
    // repeat and does not cause a burst.
    if (direction >= 0) {
        heldMove = direction;
        nextRepeat = now + RepeatDelay;
    } else if (heldMove >= 0 && source->GetKey(MoveKeys[heldMove])) {
        if (now < nextRepeat) {
            return false;
        }
        direction = heldMove;
        nextRepeat = now + RepeatInterval;
    } else {
        // Only the latest arrow is tracked. Releasing it ends the repeat even if an earlier arrow
        // is still down.
        heldMove = -1;
        return false;
    }
    // The repeat timer has already advanced here, so it runs even while nothing is selected.
    GameObject* selected = eventSystem()->currentSelectedGameObject();
    if (selected == nullptr) {
        return false;
    }
    AxisEventData data;
    data.moveDir = static_cast<MoveDirection>(direction);
    data.moveVector = MoveVectors[direction];
    ExecuteEvents::Execute<IMoveHandler>(selected, data, [](IMoveHandler& h, AxisEventData& d) { h.OnMove(d); });
    return data.used();
}

// Submit and cancel react to the key-down frame only and have no repeat. Both go to the object
// selected on entry, even if the submit handler changes the selection.
void StandaloneInputModule::SendKeyEventsToSelectedObject() {
    GameObject* selected = eventSystem()->currentSelectedGameObject();
    if (selected == nullptr) {
        return;
    }
    BaseEventData data;
    if (source->GetKeyDown(UIKey::Submit)) {
        ExecuteEvents::Execute<ISubmitHandler>(selected, data,
                                               [](ISubmitHandler& h, BaseEventData& d) { h.OnSubmit(d); });
    }
    if (source->GetKeyDown(UIKey::Cancel)) {
        ExecuteEvents::Execute<ICancelHandler>(selected, data,
                                               [](ICancelHandler& h, BaseEventData& d) { h.OnCancel(d); });
    }
}

void StandaloneInputModule::ProcessMouseEvent() {
    const Vector2 position = source->mousePosition();
    // With no earlier position to compare, the delta is zero, so the first frame does not report a
    // jump from the default position.
    const Vector2 delta =
        hasLastPosition ? Vector2{position.x - lastPosition.x, position.y - lastPosition.y} : Vector2::zero;
    lastPosition = position;
    hasLastPosition = true;

    PointerEventData& left = pointers[0];
    left.Reset();
    left.position = position;
    left.delta = delta;
    left.scrollDelta = source->mouseScrollDelta();
    eventSystem()->RaycastAll(left, hits);
    // The first hit is taken as the topmost one; with no hits an empty result clears the target
    // left from the previous frame.
    left.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    // The other buttons share the left pointer's raycast. Their scroll stays zero because the
    // wheel is sent once, through the left pointer.
    for (std::size_t b = 1; b < pointers.size(); ++b) {
        PointerEventData& data = pointers[b];
        data.Reset();
        data.position = position;
        data.delta = delta;
        data.scrollDelta = Vector2::zero;
        data.pointerCurrentRaycast = left.pointerCurrentRaycast;
    }

    // Presses come before hover, so press handlers still see the previous frame's pointerEnter.
    // Drags come last, so a button released this frame has already dropped its drag object and
    // gets no further OnDrag.
    ProcessPress(left, source->GetMouseButtonDown(0), source->GetMouseButtonUp(0));
    HandlePointerExitAndEnter(left, left.pointerCurrentRaycast.gameObject.get());
    ProcessDrag(left);
    for (int b = 1; b < 3; ++b) {
        ProcessPress(pointers[static_cast<std::size_t>(b)], source->GetMouseButtonDown(b), source->GetMouseButtonUp(b));
        ProcessDrag(pointers[static_cast<std::size_t>(b)]);
    }
    if (left.IsScrolling()) {
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(left.pointerCurrentRaycast.gameObject.get(), left,
                                                        [](IScrollHandler& h, PointerEventData& d) { h.OnScroll(d); });
    }
}

// Handlers may destroy what the pointer is over, so it is read again after every call out.
void StandaloneInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released) {
    const Ref<GameObject> over = data.pointerCurrentRaycast.gameObject;
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = Vector2::zero;
        data.dragging = false;
        // Set before the potential-drag call below, so a handler that switches the threshold off
        // there keeps that choice for the whole press.
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        EventSystem* system = eventSystem();
        // Pressing outside the current selection clears it. This has to happen before the
        // pointer-down call, or it would undo a selection made by the down handler.
        if (ExecuteEvents::GetEventHandler<ISelectHandler>(over.get()) != system->currentSelectedGameObject()) {
            system->SetSelectedGameObject(nullptr, &data);
        }
        const Ref<GameObject> downHandler(ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            over.get(), data, [](IPointerDownHandler& h, PointerEventData& d) { h.OnPointerDown(d); }));
        GameObject* newPressed = downHandler.get();
        // Without a pointer-down handler, the click handler stands in as the pressed object, so an
        // object that handles only clicks can still match in ProcessRelease.
        if (newPressed == nullptr) {
            newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.get());
        }
        const float now = Time::unscaledTime();
        if (newPressed != nullptr && newPressed == data.pointerPress.get() &&
            now - data.clickTime < DoubleClickSeconds) {
            ++data.clickCount;
        } else {
            data.clickCount = 1;
        }
        data.clickTime = now;
        data.pointerPress = Ref<GameObject>(newPressed);
        data.rawPointerPress = over;
        // The drag candidate is looked up separately from the pressed object and may be a
        // different one, such as a scrolling parent of a button. No drag begins until ProcessDrag
        // sees enough movement.
        data.pointerDrag = Ref<GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(over.get()));
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            data.pointerDrag.get(), data,
            [](IInitializePotentialDragHandler& h, PointerEventData& d) { h.OnInitializePotentialDrag(d); });
    }
    // A press and release reported in the same frame are handled in that order, so a very short
    // click still gets down, up and click.
    if (released) {
        ProcessRelease(data, over);
    }
}

// Sends up, then either click or drop, then end drag, and finally refreshes hover. The press
// fields are cleared before OnEndDrag, while pointerDrag and dragging are still set during it.
void StandaloneInputModule::ProcessRelease(PointerEventData& data, const Ref<GameObject>& over) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data,
                                              [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.get());
    GameObject* pressed = data.pointerPress.get();
    // A click needs the release to find the same handler as the press. It takes precedence over a
    // drop, so an object that is both pressed and dragged is still clicked if released over
    // itself.
    if (pressed != nullptr && pressed == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            pressed, data, [](IPointerClickHandler& h, PointerEventData& d) { h.OnPointerClick(d); });
    } else if (data.pointerDrag.get() != nullptr && data.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over.get(), data,
                                                      [](IDropHandler& h, PointerEventData& d) { h.OnDrop(d); });
    }
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    if (data.pointerDrag.get() != nullptr && data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(), data,
                                                [](IEndDragHandler& h, PointerEventData& d) { h.OnEndDrag(d); });
    }
    data.dragging = false;
    data.pointerDrag = nullptr;
    // Hover is still last frame's here. Going through null first exits the whole old chain, so
    // even parents shared with the new target get an exit and then an enter.
    if (data.button == PointerButton::Left && over.get() != data.pointerEnter.get()) {
        HandlePointerExitAndEnter(data, nullptr);
        HandlePointerExitAndEnter(data, over.get());
    }
}

void StandaloneInputModule::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.get();
    // A still pointer neither starts a drag nor repeats OnDrag.
    if (drag == nullptr || !data.IsPointerMoving()) {
        return;
    }
    if (!data.dragging &&
        ShouldStartDrag(data.pressPosition, data.position, static_cast<float>(eventSystem()->pixelDragThreshold()),
                        data.useDragThreshold)) {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, data,
                                                  [](IBeginDragHandler& h, PointerEventData& d) { h.OnBeginDrag(d); });
        // Set after the call, so OnBeginDrag still sees dragging as false.
        data.dragging = true;
    }
    if (!data.dragging) {
        return;
    }
    // Once a drag starts on an object other than the pressed one, the press is given up: it gets
    // its up now and can no longer click. Clearing pointerPress keeps ProcessRelease from sending
    // it a second up.
    if (data.pointerPress.get() != data.pointerDrag.get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data,
                                                  [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(), data,
                                         [](IDragHandler& h, PointerEventData& d) { h.OnDrag(d); });
}

namespace {

// `from` and its parents up to (not including) `stop`, leaf first, held weakly: the handlers called on
// them may destroy any of them.
std::vector<Ref<GameObject>> ChainBelow(GameObject* from, const GameObject* stop) {
    std::vector<Ref<GameObject>> chain;
    // A null start gives an empty chain, and a null stop, or one that is not an ancestor, lets the
    // walk run to the root.
    for (Transform* t = from != nullptr ? &from->transform() : nullptr; t != nullptr; t = t->parent()) {
        if (&t->gameObject() == stop) {
            break;
        }
        chain.emplace_back(&t->gameObject());
    }
    return chain;
}

void SendExit(PointerEventData& data, GameObject* object) {
    ExecuteEvents::Execute<IPointerExitHandler>(
        object, data, [](IPointerExitHandler& h, PointerEventData& d) { h.OnPointerExit(d); });
}

} // namespace

// Objects the pointer leaves get exit from the leaf upwards, stopping below the common ancestor with
// the new target; the new target and its parents up to that ancestor then get enter, leaf first.
void StandaloneInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    // For a move from Panel/A/Icon to Panel/B, Icon and A get exit, B gets enter, and Panel gets
    // neither because it stays hovered.
    GameObject* oldEnter = data.pointerEnter.get();
    const Ref<GameObject> target(newEnter);
    if (newEnter == nullptr || oldEnter == nullptr) {
        // Exit everything still hovered: the chain above the old target leaf first, then any others.
        for (const Ref<GameObject>& link : ChainBelow(oldEnter, nullptr)) {
            GameObject* object = link.get();
            // Removing the entry before the call keeps the loop over the remaining objects from
            // exiting it twice, and an object never recorded as hovered gets no exit.
            if (object != nullptr &&
                std::erase_if(data.hovered, [object](const Ref<GameObject>& r) { return r.get() == object; }) > 0) {
                SendExit(data, object);
            }
        }
        // The list is moved out before calling handlers, so changes they make to data.hovered
        // cannot disturb this loop.
        const std::vector<Ref<GameObject>> rest = std::move(data.hovered);
        data.hovered.clear();
        for (const Ref<GameObject>& hovered : rest) {
            SendExit(data, hovered.get());
        }
        // Checked through the Ref, since an exit handler may have destroyed the new target.
        if (target.get() == nullptr) {
            data.pointerEnter = nullptr;
            return;
        }
        oldEnter = nullptr;
    }
    if (oldEnter == target.get()) {
        return;
    }
    const Ref<GameObject> common(CommonRoot(oldEnter, target.get()));
    for (const Ref<GameObject>& link : ChainBelow(oldEnter, common.get())) {
        if (GameObject* object = link.get()) {
            SendExit(data, object);
            std::erase_if(data.hovered, [object](const Ref<GameObject>& r) { return r.get() == object; });
        }
    }
    // Stored before the enter calls, so handlers already see the new target; each object joins
    // hovered only after its own call.
    data.pointerEnter = target;
    for (const Ref<GameObject>& link : ChainBelow(target.get(), common.get())) {
        if (GameObject* object = link.get()) {
            ExecuteEvents::Execute<IPointerEnterHandler>(
                object, data, [](IPointerEnterHandler& h, PointerEventData& d) { h.OnPointerEnter(d); });
            data.hovered.push_back(link);
        }
    }
}

// Ends the interaction without a click or drop: up, end drag, then exits. The fields are cleared
// last, so handlers can still read what was pressed or dragged.
void StandaloneInputModule::ClearPointer(PointerEventData& data) {
    if (data.pointerPress.get() != nullptr) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data,
                                                  [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
    }
    if (data.pointerDrag.get() != nullptr && data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(), data,
                                                [](IEndDragHandler& h, PointerEventData& d) { h.OnEndDrag(d); });
    }
    HandlePointerExitAndEnter(data, nullptr);
    data.eligibleForClick = false;
    data.dragging = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
}

// A disabled module lets go of everything: the buttons it pressed are released, hovered objects exited.
void StandaloneInputModule::OnDisable() {
    for (PointerEventData& data : pointers) {
        ClearPointer(data);
    }
    // The mouse may move far while disabled; this makes the next pass start with a zero delta.
    hasLastPosition = false;
}

// The input source has a single owner and is not copied, so the clone does nothing until it is
// given its own.
Component* StandaloneInputModule::CloneInto(GameObject& target, CloneMap&) const {
    return target.AddComponent<StandaloneInputModule>();
}

} // namespace Engine
