#include "engine/render/post/Volume.h"

#include "engine/render/post/VolumeManager.h"
#include "engine/scene/GameObject.h"

namespace Engine {
Volume::Volume() {
    VolumeManager::Register(*this);
}

Volume::~Volume() {
    VolumeManager::Unregister(*this);
}

const std::shared_ptr<VolumeProfile>& Volume::profile() {
    if (!own) {
        own = shared ? shared->Clone() : std::make_shared<VolumeProfile>();
    }
    return own;
}

Component* Volume::CloneInto(GameObject& target, CloneMap& map) const {
    static_cast<void>(map);
    auto* copy = target.AddComponent<Volume>();
    copy->global = global;
    copy->volumePriority = volumePriority;
    copy->volumeWeight = volumeWeight;
    copy->shared = shared;
    copy->own = own;
    return copy;
}

} // namespace Engine
