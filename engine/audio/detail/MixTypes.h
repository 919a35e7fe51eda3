#pragma once

#include <array>
#include <cstdint>

#include "engine/audio/SfxReverbSettings.h"

namespace Engine::detail {

struct ClipData;
class SfxReverb;

inline constexpr int MaxVoices = 1024;
inline constexpr int MaxGroups = 64;
inline constexpr int MaxFiltersPerVoice = 8;
inline constexpr int MaxFilterLinks = 1024;
inline constexpr int MaxOutputChannels = 8;
inline constexpr int MaxBlockFrames = 8192;

// What the main thread says about one source for the next blocks; written into the frame snapshot.
struct VoiceParams {
    // Final per-output-channel gains: volume, mute, 2D pan, 3D distance and direction folded together.
    // The mixer ramps from the previous block's gains to these over one block.
    std::array<float, MaxOutputChannels> gains{};
    float pitch = 1.0f;      // pitch times the Doppler shift; the clip's rate is applied by the mixer
    std::int16_t group = -1; // mixer group slot, -1 for straight to the output
    bool loop = false;
    std::uint8_t filterCount = 0;
    std::array<std::uint16_t, MaxFiltersPerVoice> filters{}; // FilterLink slots, in component order
};

struct GroupParams {
    float gain = 1.0f;
    std::int16_t parent = -1; // -1 is the output
    bool reverbActive = false;
    SfxReverbSettings reverb;
};

// Everything the audio thread needs per block besides the commands, handed over once per frame.
struct MixSnapshot {
    std::uint64_t sequence = 0;
    float masterGain = 1.0f;
    int groupCount = 0;                               // entries in groupOrder
    std::array<std::int16_t, MaxGroups> groupOrder{}; // children before their parents
    std::array<GroupParams, MaxGroups> groups{};
    std::array<VoiceParams, MaxVoices> voices{};
};

enum class CommandType : std::uint8_t {
    Play, // clip, sample (start DSP frame or -1 for the next block), position (start offset)
    Stop, // silent and idle at once
    Pause,
    UnPause,
    Seek,         // position
    SetStart,     // sample
    SetEnd,       // sample (INT64_MAX for none)
    AttachReverb, // group, reverb (may be null to detach)
    ClearReverb,  // group
};

struct Command {
    CommandType type = CommandType::Stop;
    std::int16_t group = -1;
    int voice = -1;
    std::uint32_t playSequence = 0;
    const ClipData* clip = nullptr;
    SfxReverb* reverb = nullptr;
    std::int64_t sample = -1;
    double position = 0.0;
};

} // namespace Engine::detail
