#pragma once

#include <functional>
#include <vector>

#include "engine/core/detail/ScratchVector.h"

namespace Engine {
class Component;
class GameObject;
} // namespace Engine

namespace Engine::detail {

enum class QueryScope {
    Self,     // the object's own components, in order
    Children, // the object, then its descendants in pre-order
    Parents,  // the object, then each ancestor up to the root
};

// The component as a T, or null: dynamic_cast's answer, kept per component type (engine/scene/Component.h).
template <class T>
T* CastComponent(Component& component);

// Return false to stop the walk.
using ComponentVisitor = std::function<bool(Component&)>;

// Walks components in the scope's order. Without includeInactive, objects that are not active (their own
// flag, or an ancestor's) are skipped with their subtree; a behaviour's enabled flag never matters.
void VisitComponents(const GameObject& from, QueryScope scope, bool includeInactive, const ComponentVisitor& visitor);

template <class T>
T* FindComponent(const GameObject& from, QueryScope scope, bool includeInactive) {
    T* found = nullptr;
    VisitComponents(from, scope, includeInactive, [&found](Component& component) {
        found = CastComponent<T>(component);
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> FindComponents(const GameObject& from, QueryScope scope, bool includeInactive) {
    // Gathered in a borrowed vector, so the answer is allocated once at its final size.
    ScratchVector<T*> found;
    VisitComponents(from, scope, includeInactive, [&found](Component& component) {
        if (T* match = CastComponent<T>(component)) {
            found->push_back(match);
        }
        return true;
    });
    return std::vector<T*>(found->begin(), found->end());
}

} // namespace Engine::detail
