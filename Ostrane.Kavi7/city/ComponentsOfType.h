#pragma once

#include <algorithm>
#include <cstddef>
#include <typeinfo>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::City {

namespace detail {

// Where the T inside a component of some dynamic type sits, learnt once per type (per thread and T): a
// complete object's layout follows from its type alone, so the cast a GetComponents<T> makes of every
// component gives each type the same answer. The few component types a building has are kept in a
// short list, which a search reads faster than a hash map.
template <class T>
T* AsComponentOfType(Engine::Component& component) {
    struct Known {
        const std::type_info* type;
        bool matches;
        std::ptrdiff_t offset; // from the component to its T
    };
    thread_local std::vector<Known> known;
    const std::type_info* type = &typeid(component);
    auto entry = std::find_if(known.begin(), known.end(), [type](const Known& item) { return item.type == type; });
    if (entry == known.end()) {
        T* cast = dynamic_cast<T*>(&component);
        const std::ptrdiff_t offset =
            cast != nullptr ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(&component) : 0;
        known.push_back(Known{type, cast != nullptr, offset});
        return cast;
    }
    return entry->matches ? reinterpret_cast<T*>(reinterpret_cast<char*>(&component) + entry->offset) : nullptr;
}

} // namespace detail

// The components of type T among `components`, in their order, as a GetComponents<T> over the same
// objects lists them; a building's set-up and its neighbours' search ask this of every component of
// every building, and only the first component of each type is cast.
template <class T>
std::vector<T*> ComponentsOfType(const std::vector<Engine::Component*>& components) {
    std::vector<T*> found;
    found.reserve(components.size());
    for (Engine::Component* component : components) {
        if (T* match = detail::AsComponentOfType<T>(*component)) {
            found.push_back(match);
        }
    }
    return found;
}

// The same as handles, which take the liveness of the component they are found on instead of looking
// for the object behind each T again.
template <class T>
std::vector<Engine::Ref<T>> ComponentRefsOfType(const std::vector<Engine::Component*>& components) {
    std::vector<Engine::Ref<T>> found;
    found.reserve(components.size());
    for (Engine::Component* component : components) {
        if (T* match = detail::AsComponentOfType<T>(*component)) {
            found.emplace_back(match, component->Liveness());
        }
    }
    return found;
}

// The object's first component of type T, as its GetComponent<T> finds it.
template <class T>
T* FirstComponentOfType(const Engine::GameObject& object) {
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        if (T* match = detail::AsComponentOfType<T>(object.GetComponentAtIndex(i))) {
            return match;
        }
    }
    return nullptr;
}

} // namespace Ostrane::Kavi7::City
