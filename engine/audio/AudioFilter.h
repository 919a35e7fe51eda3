#pragma once

#include <cstdint>

#include "engine/scene/Behaviour.h"

namespace Engine {

// A behaviour that processes the sound of the AudioSource on its game object, one block at a time, on
// the audio thread: the source's samples after resampling and channel mapping, before its volume and
// panning. Filters run in component order while they are active and enabled and the source plays.
//
// Audio thread: OnAudioFilterRead must not allocate, lock, log, throw or touch engine objects. Take
// parameters from the main thread through atomics. `data` holds `frames` interleaved frames of
// `channels` channels (the output's channel count) and is valid only during the call.
//
// Disabling or destroying the filter waits for the block in progress to finish, so OnAudioFilterRead is
// never called on a filter that has gone. For that the engine keeps OnDisable; override OnFilterDisable.
class AudioFilter : public Behaviour {
public:
    ~AudioFilter() override;

    virtual void OnAudioFilterRead(float* data, int frames, int channels) noexcept = 0;

    void OnDisable() final;
    virtual void OnFilterDisable() {}

    // The slot the mixer calls this filter through; -1 while not attached. Engine use.
    [[nodiscard]] int filterSlot() const { return slot; }
    int AttachFilter();

protected:
    AudioFilter() = default;

private:
    void DetachFilter() noexcept;

    int slot = -1;
    std::uint64_t slotEpoch = 0;
};

} // namespace Engine
