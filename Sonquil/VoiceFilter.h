#pragma once

#include <atomic>

#include "engine/audio/AudioFilter.h"

namespace Sonquil {

// The voice's view of one of its effects: a main-thread step once per voice update and a bypass flag the
// voice writes every update.
class IVoiceFilter {
public:
    virtual ~IVoiceFilter() = default;
    // Main thread, once per voice update with the frame time.
    virtual void Tick(float dt) = 0;
    virtual void SetBypassed(bool bypassed) = 0;
    [[nodiscard]] virtual bool IsBypassed() const = 0;
};

// Base of the library's audio-thread effects. They sit on the object of a playing source and rewrite its
// block in place in OnAudioFilterRead, on the audio thread; a bypassed effect leaves the block untouched.
// Every parameter the audio thread reads is a single atomic value, and no effect allocates, locks or logs
// there. Blocks of any channel count are safe: channels beyond MaxChannels pass through unchanged.
class VoiceFilterBase : public Engine::AudioFilter, public IVoiceFilter {
public:
    // The widest output layout the engine mixes (7.1).
    static constexpr int MaxChannels = 8;

    void Tick(float dt) override { static_cast<void>(dt); }
    void SetBypassed(bool bypassed) override { bypass.store(bypassed, std::memory_order_relaxed); }
    [[nodiscard]] bool IsBypassed() const override { return bypass.load(std::memory_order_relaxed); }

protected:
    VoiceFilterBase() = default;

private:
    std::atomic<bool> bypass{false};
};

} // namespace Sonquil
