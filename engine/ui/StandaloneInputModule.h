#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/ui/BaseInputModule.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UIInputSource.h"

namespace Engine {

// The mouse and keyboard module: each frame sends the selected object its update, then (unless the
// update used the keys, as a focused text field does) a move for an arrow key, repeated while the key is
// held, and the submit or cancel key; then it raycasts the pointer and sends down, up, click (down and up on the same
// object), enter and exit (by the common-ancestor rule), drags and the wheel. Reads the devices through an
// IUIInputSource; without one it does nothing.
class StandaloneInputModule final : public BaseInputModule {
public:
    StandaloneInputModule();
    ~StandaloneInputModule() override;

    void SetInputSource(std::unique_ptr<IUIInputSource> source);
    [[nodiscard]] IUIInputSource* inputSource() const override { return source.get(); }

    void Process() override;
    [[nodiscard]] bool IsPointerOverGameObject() const override;
    // The state of a button's pointer after the last Process.
    [[nodiscard]] const PointerEventData& pointerData(PointerButton button) const;

    void OnDisable() override;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    // Seconds of real time before a held arrow key repeats its move, and between repeats.
    static constexpr float RepeatDelay = 0.5f;
    static constexpr float RepeatInterval = 0.1f;

    bool SendUpdateEventToSelectedObject();
    bool SendMoveEventToSelectedObject();
    void SendKeyEventsToSelectedObject();
    void ProcessMouseEvent();
    void ProcessPress(PointerEventData& data, bool pressed, bool released);
    void ProcessRelease(PointerEventData& data, const Ref<GameObject>& over);
    void ProcessDrag(PointerEventData& data);
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
    void ClearPointer(PointerEventData& data);

    std::unique_ptr<IUIInputSource> source;
    std::array<PointerEventData, 3> pointers;
    std::vector<RaycastResult> hits;
    Vector2 lastPosition;
    bool hasLastPosition = false;
    int heldMove = -1; // the arrow key being repeated, as a MoveDirection, or -1
    float nextRepeat = 0.0f;
};

} // namespace Engine
