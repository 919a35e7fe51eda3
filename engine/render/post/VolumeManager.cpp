/*
 * Tracks live volumes and folds their profiles into a stack. Update resets the stack, filters and
 * sorts the volumes, then applies each profile on top of the previous result, so order decides the
 * outcome.
 */
#include "engine/render/post/VolumeManager.h"

#include <algorithm>
#include <vector>

#include "engine/render/post/Volume.h"
#include "engine/render/post/VolumeStack.h"

namespace Engine {
namespace {

// A function-local static is built on first use, so even a volume constructed during static
// initialisation finds a valid list.
std::vector<Volume*>& Registered() {
    static std::vector<Volume*> list;
    return list;
}

float ContributingWeight(const Volume& volume) {
    if (!volume.isActiveAndEnabled() || !volume.isGlobal() || volume.profileForBlending() == nullptr) {
        return 0.0f;
    }
    const float w = std::clamp(volume.weight(), 0.0f, 1.0f);
    return w > 0.0f ? w : 0.0f; // NaN fails the comparison too
}

void BlendProfile(VolumeStack& stack, const VolumeProfile& profile, float weight) {
    for (const auto& component : profile.components()) {
        if (!component->active()) {
            continue;
        }
        VolumeComponent& blended = stack.Contribute(*component);
        for (int i = 0; i < component->parameterCount(); ++i) {
            const VolumeParameterBase& source = component->parameter(i);
            if (source.overrideState()) {
                blended.parameter(i).BlendTowards(source, weight);
            }
        }
    }
}

} // namespace

void VolumeManager::Update(VolumeStack& stack) {
    stack.ResetToDefaults();
    static std::vector<Volume*> order; // reused every frame
    order.clear();
    for (Volume* volume : Registered()) {
        // A positive weight also guarantees a non-null profile, which the dereference below relies
        // on.
        if (ContributingWeight(*volume) > 0.0f) {
            order.push_back(volume);
        }
    }
    // Stability keeps equal priorities in registration order.
    std::stable_sort(order.begin(), order.end(),
                     [](const Volume* a, const Volume* b) { return a->priority() < b->priority(); });
    // From a default of 0, values 4 and then 8, both at weight 0.5, give 2 and then 5.
    for (Volume* volume : order) {
        BlendProfile(stack, *volume->profileForBlending(), ContributingWeight(*volume));
    }
}

VolumeStack& VolumeManager::stack() {
    static VolumeStack shared;
    return shared;
}

std::span<Volume* const> VolumeManager::volumes() {
    return Registered();
}

void VolumeManager::Register(Volume& volume) {
    Registered().push_back(&volume);
}

void VolumeManager::Unregister(Volume& volume) noexcept {
    std::erase(Registered(), &volume);
}

} // namespace Engine
