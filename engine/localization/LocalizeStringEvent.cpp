/*
 * Turns changes of a localised string into calls of updateString: one handler is registered on
 * reference while the component is enabled, and token records that registration. An empty
 * reference gets no handler.
 */
#include "engine/localization/LocalizeStringEvent.h"

#include "engine/scene/GameObject.h"

namespace Engine {

void LocalizeStringEvent::SetStringReference(LocalizedString value) {
    // Move assignment replaces the string's handler list, so the old handler is removed and token
    // cleared first; with a stale token Subscribe would return early.
    Unsubscribe();
    reference = std::move(value);
    if (isActiveAndEnabled()) {
        Subscribe();
    }
}

void LocalizeStringEvent::RefreshString() {
    updateString.Invoke(reference.GetLocalizedString());
}

Component* LocalizeStringEvent::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<LocalizeStringEvent>();
    copy->reference = LocalizedString(reference);
    return copy;
}

void LocalizeStringEvent::OnEnable() {
    Subscribe();
}

void LocalizeStringEvent::OnDisable() {
    Unsubscribe();
}

void LocalizeStringEvent::Subscribe() {
    if (token || reference.IsEmpty()) {
        return;
    }
    token = reference.AddStringChanged([this](const std::string& text) { updateString.Invoke(text); });
}

void LocalizeStringEvent::Unsubscribe() {
    if (token) {
        reference.RemoveStringChanged(token);
        token = {};
    }
}

} // namespace Engine
