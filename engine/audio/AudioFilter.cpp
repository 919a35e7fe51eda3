/*
 * Ties a filter to a slot of the current audio system and gives it back on disable or destruction.
 * A slot counts only while its stored epoch equals the system's, so a stale number is neither
 * reused nor released.
 */
#include "engine/audio/AudioFilter.h"

#include "engine/audio/detail/AudioSystem.h"

namespace Engine {

AudioFilter::~AudioFilter() {
    DetachFilter();
}

void AudioFilter::OnDisable() {
    DetachFilter();
    // Runs after the slot is released.
    OnFilterDisable();
}

int AudioFilter::AttachFilter() {
    detail::AudioSystem* system = detail::AudioSystem::current();
    if (system == nullptr) {
        return -1;
    }
    if (slot >= 0 && slotEpoch == detail::AudioSystem::epoch()) {
        return slot;
    }
    slot = system->AcquireFilterSlot(*this);
    slotEpoch = detail::AudioSystem::epoch();
    return slot;
}

void AudioFilter::DetachFilter() noexcept {
    detail::AudioSystem* system = detail::AudioSystem::current();
    if (slot >= 0 && system != nullptr && slotEpoch == detail::AudioSystem::epoch()) {
        system->ReleaseFilterSlot(slot);
    }
    slot = -1;
}

} // namespace Engine
