#pragma once

#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Object.h"
#include "engine/render/post/VolumeComponent.h"

namespace Engine {

// An ordered set of effect components, at most one of each type.
class VolumeProfile final : public Object {
public:
    explicit VolumeProfile(std::string name = "VolumeProfile") : Object(std::move(name)) {}
    ~VolumeProfile() override { MarkDestroyed(); }
    // A copy with copies of every component.
    [[nodiscard]] std::unique_ptr<VolumeProfile> Clone() const;

    // Adds a component with default values (every parameter overridden when asked). Throws
    // InvalidOperationException when the profile already has one of that type.
    template <class T>
    T* Add(bool overrides = false) {
        if (Has<T>()) {
            throw InvalidOperationException("VolumeProfile '" + name() + "' already has a component of that type");
        }
        auto component = std::make_unique<T>();
        component->SetAllOverridesTo(overrides);
        T* added = component.get();
        items.push_back(std::move(component));
        return added;
    }
    template <class T>
    bool TryGet(T*& component) const {
        component = nullptr;
        for (const auto& item : items) {
            if (auto* typed = dynamic_cast<T*>(item.get())) {
                component = typed;
                return true;
            }
        }
        return false;
    }
    template <class T>
    [[nodiscard]] bool Has() const {
        T* found = nullptr;
        return TryGet(found);
    }
    template <class T>
    void Remove() {
        std::erase_if(items, [](const auto& item) { return dynamic_cast<T*>(item.get()) != nullptr; });
    }
    [[nodiscard]] const std::vector<std::unique_ptr<VolumeComponent>>& components() const { return items; }

private:
    std::vector<std::unique_ptr<VolumeComponent>> items;
};

} // namespace Engine
