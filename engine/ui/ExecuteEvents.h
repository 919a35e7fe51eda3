#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine::ExecuteEvents {

// True when a component takes events: a behaviour must be active and enabled, other components always.
[[nodiscard]] inline bool ShouldSendTo(const Component& component) {
    const auto* behaviour = dynamic_cast<const Behaviour*>(&component);
    return behaviour == nullptr || behaviour->isActiveAndEnabled();
}

// Whether `object` has a component that takes Handler events.
template <class Handler>
[[nodiscard]] bool CanHandle(const GameObject& object) {
    const std::size_t count = object.componentCount();
    for (std::size_t i = 0; i < count; ++i) {
        Component& component = object.GetComponentAtIndex(i);
        if (dynamic_cast<Handler*>(&component) != nullptr && ShouldSendTo(component)) {
            return true;
        }
    }
    return false;
}

// Sends the event to every Handler on `target`, in component order: fn(handler, data). The handlers are
// gathered first, and each is checked again before its call, so a handler may destroy others. Returns
// whether any handler ran. A null target does nothing.
template <class Handler, class Data, class Fn>
bool Execute(GameObject* target, Data& data, Fn fn) {
    if (target == nullptr) {
        return false;
    }
    std::array<Ref<Component>, 8> inline_{};
    std::vector<Ref<Component>> more;
    std::size_t found = 0;
    const std::size_t count = target->componentCount();
    for (std::size_t i = 0; i < count; ++i) {
        Component& component = target->GetComponentAtIndex(i);
        if (dynamic_cast<Handler*>(&component) != nullptr && ShouldSendTo(component)) {
            if (found < inline_.size()) {
                inline_[found] = Ref<Component>(&component);
            } else {
                more.emplace_back(&component);
            }
            ++found;
        }
    }
    for (std::size_t i = 0; i < found; ++i) {
        Component* component = i < inline_.size() ? inline_[i].get() : more[i - inline_.size()].get();
        if (component == nullptr || !ShouldSendTo(*component)) {
            continue;
        }
        fn(*dynamic_cast<Handler*>(component), data);
    }
    return found > 0;
}

// The first object from `root` upwards that can take Handler events, or null.
template <class Handler>
[[nodiscard]] GameObject* GetEventHandler(GameObject* root) {
    for (Transform* at = root != nullptr ? &root->transform() : nullptr; at != nullptr; at = at->parent()) {
        if (CanHandle<Handler>(at->gameObject())) {
            return &at->gameObject();
        }
    }
    return nullptr;
}

// Sends the event to the first object from `root` upwards that takes it; returns that object or null.
template <class Handler, class Data, class Fn>
GameObject* ExecuteHierarchy(GameObject* root, Data& data, Fn fn) {
    GameObject* handler = GetEventHandler<Handler>(root);
    if (handler != nullptr) {
        Execute<Handler>(handler, data, fn);
    }
    return handler;
}

} // namespace Engine::ExecuteEvents
