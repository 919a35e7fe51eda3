#pragma once

#include <memory>
#include <span>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/render/post/VolumeComponent.h"

namespace Engine {

class Volume;

// The blended result of every volume: one component of each type, holding the defaults overlaid by
// the overridden parameters of each active volume in ascending priority, each lerped by the volume's
// weight (values that cannot be mixed switch when the weight is above 0).
class VolumeStack {
public:
    template <class T>
    [[nodiscard]] T& Get() {
        return static_cast<T&>(Entry(typeid(T), [] { return std::make_unique<T>(); }));
    }
    void Blend(std::span<Volume* const> volumes);

    // The stack of the live volumes, blended by Update (the render system calls it each frame).
    [[nodiscard]] static VolumeStack& global();
    static void Update();

private:
    struct Slot {
        std::unique_ptr<VolumeComponent> value;
        std::unique_ptr<VolumeComponent> defaults;
    };
    template <class Make>
    VolumeComponent& Entry(std::type_index type, Make make) {
        auto found = slots.find(type);
        if (found == slots.end()) {
            Slot slot{make(), make()};
            found = slots.emplace(type, std::move(slot)).first;
        }
        return *found->second.value;
    }

    std::unordered_map<std::type_index, Slot> slots;
    std::vector<Volume*> sorted;
};

} // namespace Engine
