/*
 * Ties a volume's lifetime to the manager's list and creates its own profile on demand.
 */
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
    // Once this copy exists, blending reads it and ignores later edits to the shared profile.
    if (!settings.ownProfile) {
        settings.ownProfile =
            settings.sharedProfile ? settings.sharedProfile->Clone() : std::make_shared<VolumeProfile>();
    }
    return settings.ownProfile;
}

Component* Volume::CloneInto(GameObject& target, CloneMap& map) const {
    static_cast<void>(map);
    auto* copy = target.AddComponent<Volume>();
    // Only settings need copying; the constructor has already registered the clone.
    copy->settings = settings;
    return copy;
}

} // namespace Engine
