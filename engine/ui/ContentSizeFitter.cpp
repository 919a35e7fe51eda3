/*
 * Resizes the object's own RectTransform to what LayoutUtility reports for it, one axis at a time.
 * Changing a mode or toggling the component only marks the rectangle for a layout rebuild. The
 * size itself is written later in Fit, through the SetLayoutHorizontal and SetLayoutVertical
 * callbacks.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void ContentSizeFitter::SetHorizontalFit(FitMode value) {
    // Assigning the mode already in use marks nothing, so repeated calls cost no rebuild.
    if (settings.horizontalFit != value) {
        settings.horizontalFit = value;
        SetDirty();
    }
}

void ContentSizeFitter::SetVerticalFit(FitMode value) {
    if (settings.verticalFit != value) {
        settings.verticalFit = value;
        SetDirty();
    }
}

void ContentSizeFitter::OnEnable() {
    SetDirty();
}

void ContentSizeFitter::OnDisable() {
    SetDirty();
}

Component* ContentSizeFitter::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<ContentSizeFitter>();
    copy->settings = settings;
    return copy;
}

void ContentSizeFitter::Fit(int axis) {
    const FitMode mode = axis == 0 ? settings.horizontalFit : settings.verticalFit;
    auto* rect = GetComponent<RectTransform>();
    // An unconstrained axis is left untouched and keeps whatever size it was given elsewhere.
    if (mode == FitMode::Unconstrained || rect == nullptr) {
        return;
    }
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis)
                                                : LayoutUtility::GetPreferredSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(axis, size);
}

void ContentSizeFitter::SetDirty() {
    if (auto* rect = GetComponent<RectTransform>()) {
        LayoutRebuilder::MarkLayoutForRebuild(*rect);
    }
}

} // namespace Engine
