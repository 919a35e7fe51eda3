#pragma once

#include "engine/scene/Component.h"

namespace Engine {

// Fades and gates a UI subtree as one: alpha multiplies the alpha of every graphic below, interactable
// false disables the selectables below, blocksRaycasts false lets the pointer pass through the subtree's
// graphics. Groups nest: each multiplies and gates with the groups above it, up to the first one that
// ignores its parents.
class CanvasGroup final : public Component {
public:
    struct Settings {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
        bool ignoreParentGroups = false;
    };

    [[nodiscard]] float alpha() const { return settings.alpha; }
    // Clamped to [0, 1].
    void SetAlpha(float value) { settings.alpha = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
    [[nodiscard]] bool interactable() const { return settings.interactable; }
    // Tells the selectables below, so they show their disabled look at once.
    void SetInteractable(bool value);
    [[nodiscard]] bool blocksRaycasts() const { return settings.blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { settings.blocksRaycasts = value; }
    [[nodiscard]] bool ignoreParentGroups() const { return settings.ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    // What the groups on `object` and above it add up to.
    [[nodiscard]] static float AlphaAt(const GameObject& object);
    [[nodiscard]] static bool InteractableAt(const GameObject& object);
    [[nodiscard]] static bool BlocksRaycastsAt(const GameObject& object);

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    void NotifySelectables() const;

    Settings settings;
};

} // namespace Engine
