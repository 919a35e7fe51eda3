/*
 * Restores the blended components to their defaults, then hands them out by type to be written;
 * Contribute does not reset values, so ResetToDefaults has to come first.
 */
#include "engine/render/post/VolumeStack.h"

namespace Engine {

VolumeStack::Slot* VolumeStack::FindSlot(std::type_index type) const {
    for (Slot& slot : slots) {
        if (slot.type == type) {
            return &slot;
        }
    }
    return nullptr;
}

void VolumeStack::ResetToDefaults() {
    for (Slot& slot : slots) {
        for (int i = 0; i < slot.blended->parameterCount(); ++i) {
            // Copies values in place, so references from Get stay valid.
            slot.blended->parameter(i).CopyValueFrom(slot.defaults->parameter(i));
        }
        slot.present = false;
    }
}

VolumeComponent& VolumeStack::Contribute(const VolumeComponent& like) {
    Slot& slot = Entry(like.type(), [&like] { return like.CreateDefault(); });
    slot.present = true;
    return *slot.blended;
}

} // namespace Engine
