#pragma once

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"

namespace Ostrane::Kavi7::City {

// The components of type T among `components`, in their order, as a GetComponents<T> over the same
// objects lists them. Whether a component is a T follows from its dynamic type alone, so each type is
// cast once (per thread and T) and after that only the matches are; a building's set-up and its
// neighbours' search ask this of every component of every building. The few component types a
// building has are kept in a short list, which a search reads faster than a hash map.
template <class T>
std::vector<T*> ComponentsOfType(const std::vector<Engine::Component*>& components) {
    thread_local std::vector<std::pair<const std::type_info*, bool>> known;
    std::vector<T*> found;
    found.reserve(components.size());
    for (Engine::Component* component : components) {
        const std::type_info* type = &typeid(*component);
        auto entry = std::find_if(known.begin(), known.end(), [type](const auto& item) { return item.first == type; });
        if (entry == known.end()) {
            known.emplace_back(type, dynamic_cast<T*>(component) != nullptr);
            entry = known.end() - 1;
        }
        if (entry->second) {
            found.push_back(dynamic_cast<T*>(component));
        }
    }
    return found;
}

} // namespace Ostrane::Kavi7::City
