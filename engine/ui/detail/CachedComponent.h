#pragma once

#include <cstddef>

#include "engine/scene/GameObject.h"

namespace Engine::detail {

// Remembers where a component of type T sits on an object, so repeated lookups skip the type search:
// the cached answer stands while the object keeps the same component count and the component at the
// remembered index is still the same one (by instance id). Main thread only.
template <class T>
class CachedComponent {
public:
    [[nodiscard]] T* Get(const GameObject& object) const {
        const std::size_t components = object.componentCount();
        if (&object == owner && components == count &&
            (found == nullptr || object.GetComponentAtIndex(index).GetInstanceID() == id)) {
            return found;
        }
        owner = &object;
        count = components;
        found = nullptr;
        for (std::size_t i = 0; i < components; ++i) {
            if (auto* match = dynamic_cast<T*>(&object.GetComponentAtIndex(i))) {
                found = match;
                index = i;
                id = match->GetInstanceID();
                break;
            }
        }
        return found;
    }

private:
    mutable const GameObject* owner = nullptr;
    mutable std::size_t count = 0;
    mutable std::size_t index = 0;
    mutable int id = 0;
    mutable T* found = nullptr;
};

} // namespace Engine::detail
