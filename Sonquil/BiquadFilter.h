#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "Sonquil/VoiceFilter.h"

namespace Sonquil {

enum class BiquadFilterType {
    AllPass = 0,
    LowPass = 1,
    HighPass = 2,
    Notch = 3,
    LowShelf = 4,
    HighShelf = 5,
    Peaking = 6
};

// One second-order section with the usual equaliser shapes (the Q form of the classic cookbook formulas,
// shelves included, with a0 kept rather than normalised away). Setters clamp and take effect at the next
// Tick, which the owning voice calls every update; the audio thread reads the coefficient set published
// by the last Tick, never half of an old set and half of a new one.
class BiquadFilter final : public VoiceFilterBase {
public:
    struct Coefficients {
        double a0 = 1.0;
        double b0 = 1.0;
        double b1 = 0.0;
        double b2 = 0.0;
        double a1 = 0.0;
        double a2 = 0.0;
    };

    void Awake() override { CaptureSampleRate(); }
    // Takes the output rate of the running audio system (48000 when none is booted).
    void CaptureSampleRate();
    [[nodiscard]] int sampleRate() const { return rate; }

    // Recomputes the coefficients from the parameters unless bypassed; dt is not used.
    void Tick(float dt) override;
    void OnAudioFilterRead(float* data, int frames, int channels) noexcept override;

    [[nodiscard]] BiquadFilterType type() const { return filterType; }
    // A code outside 0..6 is stored, and Tick then leaves the coefficients as they are.
    void SetType(BiquadFilterType value) { filterType = value; }
    [[nodiscard]] double q() const { return quality; }
    void SetQ(double value); // 0.3 .. 0.9
    [[nodiscard]] double frequency() const { return cornerHz; }
    void SetFrequency(double value); // 100 .. 22000 Hz
    [[nodiscard]] double gainDb() const { return shelfGainDb; }
    void SetGainDb(double value); // -30 .. 30 dB
    [[nodiscard]] float outputGain() const { return output.load(std::memory_order_relaxed); }
    void SetOutputGain(float value); // 0 .. 1
    [[nodiscard]] double mix() const { return wet.load(std::memory_order_relaxed); }
    void SetMix(double value); // 0 .. 1

    // The set the audio thread uses now.
    [[nodiscard]] Coefficients coefficients() const;

private:
    void Publish(const Coefficients& set);

    BiquadFilterType filterType = BiquadFilterType::HighShelf;
    double quality = 0.6;
    double cornerHz = 250.0;
    double shelfGainDb = 0.0;
    std::atomic<float> output{1.0f};
    std::atomic<double> wet{1.0};
    int rate = 0;
    // Shelf terms keep their last values while another type is selected.
    double amplitude = 0.0;
    double shelfTerm = 0.0;

    // Seqlock over the six values: odd while the main thread writes; the audio thread retries until it
    // reads the same even count before and after.
    std::atomic<std::uint32_t> sequence{0};
    std::array<std::atomic<double>, 6> published{1.0, 1.0, 0.0, 0.0, 0.0, 0.0};

    // Audio thread only. The first block fixes how many channels have state.
    struct ChannelState {
        double y1 = 0.0;
        double y2 = 0.0;
        double x1 = 0.0;
        double x2 = 0.0;
    };
    std::array<ChannelState, MaxChannels> states{};
    int stateCount = -1;
};

} // namespace Sonquil
