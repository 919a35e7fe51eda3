#pragma once

#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/render/post/VolumeComponent.h"

namespace Engine {

// A set of volume components, at most one of each type, in the order they were added. Volumes share
// profiles by std::shared_ptr: a copied volume keeps showing the profile it was copied with even after
// the original is given a new one, and a profile lives as long as some volume (or owner) holds it.
class VolumeProfile {
public:
    VolumeProfile() = default;
    VolumeProfile(const VolumeProfile&) = delete;
    VolumeProfile& operator=(const VolumeProfile&) = delete;

    // A deep copy: its own components with the same values, flags and active states.
    [[nodiscard]] std::shared_ptr<VolumeProfile> Clone() const;

    // Adds a component with every override flag set to `overrides`. Throws InvalidOperationException
    // when the profile already holds one of that type (TryGet it instead).
    template <class T>
    T* Add(bool overrides = false) {
        static_assert(std::is_base_of_v<VolumeComponent, T>, "Add<T> needs a VolumeComponent type");
        if (Find(typeid(T)) != nullptr) {
            throw InvalidOperationException(std::string("the profile already holds a ") + typeid(T).name() +
                                            " component; use TryGet to change it");
        }
        auto component = std::make_unique<T>();
        component->SetAllOverridesTo(overrides);
        T* added = component.get();
        list.push_back(std::move(component));
        return added;
    }

    // The component of type T (active or not), or null. Valid until it is removed or the profile dies.
    template <class T>
    [[nodiscard]] T* Get() const {
        return static_cast<T*>(Find(typeid(T)));
    }
    template <class T>
    bool TryGet(T*& component) const {
        component = Get<T>();
        return component != nullptr;
    }
    template <class T>
    [[nodiscard]] bool Has() const {
        return Find(typeid(T)) != nullptr;
    }
    // Removes the component of type T; no-op when there is none.
    template <class T>
    void Remove() {
        Remove(typeid(T));
    }

    [[nodiscard]] std::span<const std::unique_ptr<VolumeComponent>> components() const { return list; }

private:
    [[nodiscard]] VolumeComponent* Find(std::type_index type) const;
    void Remove(std::type_index type);

    std::vector<std::unique_ptr<VolumeComponent>> list;
};

} // namespace Engine
