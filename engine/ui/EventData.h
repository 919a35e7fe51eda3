#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"

namespace Engine {

class GraphicRaycaster;

// One graphic under the pointer, as a raycaster found it.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<GraphicRaycaster> module;
    int sortingOrder = 0; // of the canvas it was found on
    int depth = 0;        // drawing order within its canvas; higher is on top
    Vector2 screenPosition;
    Vector3 worldPosition;

    [[nodiscard]] bool isValid() const { return gameObject.get() != nullptr; }
};

// Passed to every event handler; a handler may mark it used.
class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    [[nodiscard]] bool used() const { return isUsed; }
    void Use() { isUsed = true; }
    void Reset() { isUsed = false; }

private:
    bool isUsed = false;
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

// A move of the selection: its direction and the unit vector of it (y up).
class AxisEventData : public BaseEventData {
public:
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// The state of one pointer button across frames: where it is, what it pressed, drags and hovers.
// Object fields are weak: an object destroyed mid-gesture reads as null.
class PointerEventData : public BaseEventData {
public:
    PointerButton button = PointerButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    int clickCount = 0;
    float clickTime = -1.0f; // unscaled time of the last press
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    Ref<GameObject> pointerEnter;    // the deepest object the pointer is over (that was sent enter)
    Ref<GameObject> pointerPress;    // the object that took the press (down or click handler)
    Ref<GameObject> rawPointerPress; // the object under the pointer at the press
    Ref<GameObject> pointerDrag;     // the drag handler found at the press
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered; // every object that was sent enter and not yet exit

    [[nodiscard]] bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    [[nodiscard]] bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
};

} // namespace Engine
