#include "engine/render/post/VolumeComponent.h"

namespace Engine {

VolumeParameterBase::VolumeParameterBase(VolumeComponent* owner) {
    owner->params.push_back(this);
}

void VolumeComponent::SetAllOverridesTo(bool state) {
    for (VolumeParameterBase* p : params) {
        p->SetOverrideState(state);
    }
}

std::unique_ptr<VolumeComponent> VolumeComponent::Clone() const {
    auto copy = CreateDefault();
    copy->CopyFrom(*this);
    return copy;
}

void VolumeComponent::CopyFrom(const VolumeComponent& other) {
    for (size_t i = 0; i < params.size() && i < other.params.size(); ++i) {
        params[i]->CopyFrom(*other.params[i]);
    }
    isActive = other.isActive;
}

} // namespace Engine
