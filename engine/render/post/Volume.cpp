#include "engine/render/post/Volume.h"

#include <algorithm>

namespace Engine {

namespace {
std::vector<Volume*>& Registry() {
    static std::vector<Volume*> registry;
    return registry;
}
} // namespace

Volume::Volume() {
    Registry().push_back(this);
}

Volume::~Volume() {
    std::erase(Registry(), this);
}

const std::vector<Volume*>& Volume::all() {
    return Registry();
}

void Volume::SetSharedProfile(VolumeProfile* value) {
    shared = Ref<VolumeProfile>(value);
    if (own && own.get() != value) {
        own.reset();
    }
}

VolumeProfile* Volume::profile() {
    if (!own) {
        own = shared.get() != nullptr ? shared->Clone() : std::make_unique<VolumeProfile>();
        own->SetName((shared.get() != nullptr ? shared->name() : std::string("Profile")) + " (Instance)");
        shared = Ref<VolumeProfile>(own.get());
    }
    return own.get();
}

VolumeProfile* Volume::profileRef() const {
    return shared.get();
}

} // namespace Engine
