/*
 * Copies profiles and searches them linearly by component type.
 */
#include "engine/render/post/VolumeProfile.h"

#include <algorithm>

namespace Engine {

std::shared_ptr<VolumeProfile> VolumeProfile::Clone() const {
    auto copy = std::make_shared<VolumeProfile>();
    copy->list.reserve(list.size());
    for (const auto& component : list) {
        // The virtual Clone keeps the concrete type, and copying in sequence preserves the order.
        copy->list.push_back(component->Clone());
    }
    return copy;
}

VolumeComponent* VolumeProfile::Find(std::type_index type) const {
    for (const auto& component : list) {
        // Matches the exact type only, so asking for a base class finds nothing.
        if (component->type() == type) {
            return component.get();
        }
    }
    return nullptr;
}

void VolumeProfile::Remove(std::type_index type) {
    std::erase_if(list, [type](const auto& component) { return component->type() == type; });
}

} // namespace Engine
