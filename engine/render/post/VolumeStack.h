#pragma once

#include <memory>
#include <typeindex>
#include <vector>

#include "engine/render/post/VolumeComponent.h"

namespace Engine {

// The blended result of the volumes: one component of each type, holding the values the passes use.
// VolumeManager::Update fills it; a type no volume mentions reads its defaults.
class VolumeStack {
public:
    VolumeStack() = default;
    VolumeStack(const VolumeStack&) = delete;
    VolumeStack& operator=(const VolumeStack&) = delete;

    // The blended T. The reference stays valid as long as the stack; its values change at each Update.
    template <class T>
    [[nodiscard]] const T& Get() const {
        return static_cast<const T&>(*Entry(typeid(T), [] { return std::make_unique<T>(); }).blended);
    }
    // True when at least one contributing volume (enabled, weight above 0) holds an active T, whether
    // or not it overrides anything.
    template <class T>
    [[nodiscard]] bool IsPresent() const {
        const Slot* slot = FindSlot(typeid(T));
        return slot != nullptr && slot->present;
    }

    // For VolumeManager: puts every component back to its defaults, none present.
    void ResetToDefaults();
    // For VolumeManager: the blended component of `like`'s type, marked present.
    [[nodiscard]] VolumeComponent& Contribute(const VolumeComponent& like);

private:
    struct Slot {
        std::type_index type;
        std::unique_ptr<VolumeComponent> blended;
        std::unique_ptr<VolumeComponent> defaults;
        bool present = false;
    };
    template <class Make>
    Slot& Entry(std::type_index type, Make make) const {
        if (Slot* slot = FindSlot(type)) {
            return *slot;
        }
        auto blended = make();
        auto defaults = blended->CreateDefault();
        slots.push_back(Slot{type, std::move(blended), std::move(defaults), false});
        return slots.back();
    }
    [[nodiscard]] Slot* FindSlot(std::type_index type) const;

    mutable std::vector<Slot> slots; // grows on first use of a type; components are heap-held, so stable
};

} // namespace Engine
