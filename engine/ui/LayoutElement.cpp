/*
 * Stores the layout overrides and requests a rebuild when a setter really changes one, so writing
 * the same value again costs no layout pass.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void LayoutElement::SetIgnoreLayout(bool value) {
    if (settings.ignoreLayout != value) {
        settings.ignoreLayout = value;
        SetDirty();
    }
}

void LayoutElement::SetLayoutPriority(int value) {
    if (settings.layoutPriority != value) {
        settings.layoutPriority = value;
        SetDirty();
    }
}

Component* LayoutElement::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<LayoutElement>();
    // Assigned whole rather than through the setters, so this line itself requests no rebuild.
    copy->settings = settings;
    return copy;
}

void LayoutElement::Change(float& field, float value) {
    if (field != value) {
        field = value;
        SetDirty();
    }
}

void LayoutElement::SetDirty() {
    // Without a RectTransform the new value is stored but nothing is marked.
    if (auto* rect = GetComponent<RectTransform>()) {
        LayoutRebuilder::MarkLayoutForRebuild(*rect);
    }
}

} // namespace Engine
