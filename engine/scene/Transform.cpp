#include "engine/scene/Transform.h"

#include <algorithm>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/detail/SceneInternals.h"

namespace Engine {

Transform::Transform() = default;

std::vector<Transform*>& Transform::Siblings() const {
    if (parentTransform != nullptr) {
        return parentTransform->children;
    }
    return gameObject().scene()->roots;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parentTransform) {
        return;
    }
    if (parent != nullptr && parent->IsChildOf(*this)) {
        throw ArgumentException("Cannot parent '" + name() + "' under '" + parent->name() +
                                "': it is the object itself or one of its descendants");
    }
    static_cast<void>(worldPositionStays);
    detail::SceneInternals::RemoveFromSiblings(*this);
    if (parent != nullptr && parent->gameObject().scene() != gameObject().scene()) {
        detail::SceneInternals::MoveSubtreeToScene(gameObject(), *parent->gameObject().scene());
    }
    parentTransform = parent;
    if (parent != nullptr) {
        parent->children.push_back(this);
    } else {
        detail::SceneInternals::AddRoot(*this);
    }
    detail::SceneInternals::RefreshActivation(gameObject());
}

Transform& Transform::GetChild(std::size_t index) const {
    if (index >= children.size()) {
        throw ArgumentOutOfRangeException("Child index " + std::to_string(index) + " of '" + name() +
                                          "' is outside [0, " + std::to_string(children.size()) + ")");
    }
    return *children[index];
}

int Transform::GetSiblingIndex() const {
    const auto& siblings = Siblings();
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = Siblings();
    auto current = std::find(siblings.begin(), siblings.end(), this);
    siblings.erase(current);
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(Siblings().size()));
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (at != nullptr && !path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* child : at->children) {
            if (child->gameObject().name() == step) {
                next = child;
                break;
            }
        }
        at = next;
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parentTransform) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

Transform& Transform::root() const {
    const Transform* t = this;
    while (t->parentTransform != nullptr) {
        t = t->parentTransform;
    }
    return const_cast<Transform&>(*t);
}

} // namespace Engine
