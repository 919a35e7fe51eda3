/*
 * Works out the alpha, interactability and raycast blocking that canvas groups give an object. The
 * three static queries share WalkGroups, which climbs from the object through its parents and
 * hands each group to a visitor. Nothing is cached, so each query reads the current settings;
 * changes to interactable or ignoreParentGroups are also announced to the selectables below.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Selectable.h"

namespace Engine {

namespace {

// Calls visit(group) for each group from `object` upwards until one ignores its parents; visit returns
// false to stop early.
template <class Visit>
void WalkGroups(const GameObject& object, Visit visit) {
    for (const Transform* at = &object.transform(); at != nullptr; at = at->parent()) {
        const GameObject& node = at->gameObject();
        const std::size_t count = node.componentCount();
        bool last = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (const auto* group = dynamic_cast<const CanvasGroup*>(&node.GetComponentAtIndex(i))) {
                if (!visit(*group)) {
                    return;
                }
                // The flag is acted on only after the whole object has been scanned, so other
                // groups on the same object still count whatever their order.
                last = last || group->ignoreParentGroups();
            }
        }
        if (last) {
            return;
        }
    }
}

} // namespace

void CanvasGroup::SetInteractable(bool value) {
    // Setting the same value again sends no notifications.
    if (settings.interactable != value) {
        settings.interactable = value;
        NotifySelectables();
    }
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
    if (settings.ignoreParentGroups != value) {
        settings.ignoreParentGroups = value;
        NotifySelectables();
    }
}

float CanvasGroup::AlphaAt(const GameObject& object) {
    float alpha = 1.0f;
    WalkGroups(object, [&alpha](const CanvasGroup& group) {
        // Alphas multiply along the way up: 0.5 inside 0.5 gives 0.25.
        alpha *= group.alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    bool result = true;
    WalkGroups(object, [&result](const CanvasGroup& group) {
        result = group.interactable();
        // The first group that says no ends the walk; going on would let a group higher up
        // overwrite the result with true.
        return result;
    });
    return result;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    bool result = true;
    WalkGroups(object, [&result](const CanvasGroup& group) {
        result = group.blocksRaycasts();
        return result;
    });
    return result;
}

Component* CanvasGroup::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<CanvasGroup>();
    // Settings are copied directly rather than through the setters, so no selectable is notified
    // here.
    copy->settings = settings;
    return copy;
}

void CanvasGroup::NotifySelectables() const {
    for (Selectable* selectable : GetComponentsInChildren<Selectable>(true)) {
        selectable->OnCanvasGroupChanged();
    }
}

} // namespace Engine
