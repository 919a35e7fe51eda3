#include "engine/render/post/VolumeProfile.h"

namespace Engine {

std::unique_ptr<VolumeProfile> VolumeProfile::Clone() const {
    auto copy = std::make_unique<VolumeProfile>(name());
    for (const auto& item : items) {
        copy->items.push_back(item->Clone());
    }
    return copy;
}

} // namespace Engine
