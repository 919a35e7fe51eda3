#include "engine/render/post/VolumeStack.h"

#include <algorithm>

#include "engine/render/post/Volume.h"

namespace Engine {

void VolumeStack::Blend(std::span<Volume* const> volumes) {
    for (auto& [type, slot] : slots) {
        slot.value->CopyFrom(*slot.defaults);
    }
    sorted.assign(volumes.begin(), volumes.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const Volume* a, const Volume* b) {
        return a->priority() < b->priority();
    });
    for (const Volume* volume : sorted) {
        const VolumeProfile* profile = volume->profileRef();
        const float weight = std::clamp(volume->weight(), 0.0f, 1.0f);
        if (!volume->isActiveAndEnabled() || profile == nullptr || weight <= 0.0f) {
            continue;
        }
        for (const auto& component : profile->components()) {
            if (!component->active()) {
                continue;
            }
            VolumeComponent& target = Entry(typeid(*component), [&] { return component->CreateDefault(); });
            const auto& from = component->parameters();
            const auto& to = target.parameters();
            for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
                if (from[i]->overrideState()) {
                    to[i]->Interpolate(*from[i], weight);
                }
            }
        }
    }
}

VolumeStack& VolumeStack::global() {
    static VolumeStack stack;
    return stack;
}

void VolumeStack::Update() {
    global().Blend(Volume::all());
}

} // namespace Engine
