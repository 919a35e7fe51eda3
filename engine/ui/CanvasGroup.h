#pragma once

#include "engine/scene/Component.h"

namespace Engine {

// Fades and gates a UI subtree as one: alpha multiplies the group's graphics, interactable and
// blocksRaycasts switch pointer input for it. Drawing and input read these once the UI exists.
class CanvasGroup final : public Component {
public:
    [[nodiscard]] float alpha() const { return groupAlpha; }
    // Clamped to [0, 1].
    void SetAlpha(float value) { groupAlpha = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
    [[nodiscard]] bool interactable() const { return isInteractable; }
    void SetInteractable(bool value) { isInteractable = value; }
    [[nodiscard]] bool blocksRaycasts() const { return isBlockingRaycasts; }
    void SetBlocksRaycasts(bool value) { isBlockingRaycasts = value; }
    [[nodiscard]] bool ignoreParentGroups() const { return ignoresParents; }
    void SetIgnoreParentGroups(bool value) { ignoresParents = value; }

private:
    float groupAlpha = 1.0f;
    bool isInteractable = true;
    bool isBlockingRaycasts = true;
    bool ignoresParents = false;
};

} // namespace Engine
