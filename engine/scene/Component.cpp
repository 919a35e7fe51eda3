/*
 * Gives a component its owner before its own constructor body runs: the game object is parked in
 * constructingOwner, and the default constructor takes it from there. Requests for name, tag and
 * transform are then forwarded to that owner.
 */
#include "engine/scene/Component.h"

#include "engine/core/Exceptions.h"
#include "engine/scene/GameObject.h"

namespace Engine {

namespace {
GameObject* constructingOwner = nullptr;

GameObject* TakeOwner() {
    // Taking the owner also clears it, so a second component constructed without a fresh hand-over
    // throws instead of getting the same owner.
    GameObject* owner = detail::ExchangeConstructingOwner(nullptr);
    if (owner == nullptr) {
        throw InvalidOperationException("A component can only be made by GameObject::AddComponent<T>()");
    }
    return owner;
}
} // namespace

GameObject* detail::ExchangeConstructingOwner(GameObject* owner) {
    GameObject* previous = constructingOwner;
    constructingOwner = owner;
    return previous;
}

Component::Component() : Component(TakeOwner()) {}

Component::Component(GameObject* owner) : Object(BorrowedName{}), owner(owner) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return owner->transform();
}

const std::string& Component::name() const {
    return owner->name();
}

void Component::SetName(std::string name) {
    owner->SetName(std::move(name));
}

bool Component::CompareTag(std::string_view tag) const {
    return owner->CompareTag(tag);
}

Component* Component::CloneInto(GameObject& target, CloneMap& map) const {
    static_cast<void>(target);
    static_cast<void>(map);
    return nullptr;
}

} // namespace Engine
