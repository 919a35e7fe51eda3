#pragma once

#include <memory>
#include <vector>

#include "Sonquil/AudioBus.h"
#include "Sonquil/GainValue.h"
#include "Sonquil/Modulator.h"
#include "Sonquil/ParameterSourceRef.h"
#include "Sonquil/SoundAssetBase.h"
#include "engine/core/Ref.h"

namespace Engine {
class AudioClip;
}

namespace Sonquil {

class OcclusionProbeSettings;
class SoundGroup;

// What a play does when the sound already has its maximum of live voices.
enum class StealMode { Refuse = 0, Quietest = 1, Oldest = 2 };

// An authored leaf sound: one clip with its routing, base parameters and play limits.
class Sound : public SoundAssetBase, public ISoundSource {
public:
    explicit Sound(std::string name = "Sound") : SoundAssetBase(std::move(name)) {}

    [[nodiscard]] Sound* GetPlayable() override { return this; }
    [[nodiscard]] std::vector<Sound*> GetLeafSounds() override { return {this}; }

    std::shared_ptr<Engine::AudioClip> clip;
    int priority = 128;             // 0 most important .. 256; the pool steals sources from the largest number first
    Engine::Ref<BusChannel> output; // required: a voice refuses a sound without a route
    // The sound's own gain, multiplied into every voice of the sound.
    std::unique_ptr<GainValue> volume = std::make_unique<GainValue>(1.0f, "Sound");
    float pitch = 1.0f;
    float pan = 0.0f;
    float spatialBlend = 0.0f;
    float spread = 0.0f;
    float dopplerLevel = 0.0f;
    // Looping sounds may start while the DSP clock stands still.
    bool loop = false;
    bool randomStart = false;
    float fadeIn = 0.0f;  // seconds; used when a play passes a negative fade-in
    float fadeOut = 0.0f; // seconds; used when a stop passes a negative fade
    int voiceLimit = 0;   // 0: no limit
    int stealMode = static_cast<int>(StealMode::Refuse);
    float cooldown = 0.0f;     // minimum DSP seconds between two starts; 0: none
    float defaultDelay = 0.0f; // used when a play passes a delay of 0 or less
    bool keepSource = false;   // voices never go virtual
    // Voices measure what stands between them and the listener, and may shelve their highs by it.
    Engine::Ref<OcclusionProbeSettings> occlusion;
    // Groups that limit and balance this sound's voices together with other sounds'.
    std::vector<Engine::Ref<SoundGroup>> groups;
    // Answers the modulators' parameters for plays that bring no parameters of their own.
    ParameterSourceRef defaultParameters;

    // The level every voice starts at and follows each frame; also what stealing and group caps compare.
    Modulator volumeModulator{ModulatorKind::Constant, ModulatorTarget::Volume, 1.0f};
    // Smoothing rates, per second, of the modulated values; 0: a new value applies at once.
    float volumeSmoothing = 0.0f;
    // The per-frame modulators; None leaves the property at its base value (the second volume at 1).
    Modulator secondVolumeModulator{ModulatorKind::None, ModulatorTarget::Volume, 1.0f};
    float secondVolumeSmoothing = 0.0f;
    Modulator pitchModulator{ModulatorKind::None, ModulatorTarget::Pitch, 1.0f};
    float pitchSmoothing = 0.0f;
    Modulator panModulator{ModulatorKind::None, ModulatorTarget::Pan, 0.0f};
    float panSmoothing = 0.0f;
    Modulator spatialBlendModulator{ModulatorKind::None, ModulatorTarget::SpatialBlend, 0.0f};
    float spatialBlendSmoothing = 0.0f;
    Modulator spreadModulator{ModulatorKind::None, ModulatorTarget::Spread, 0.0f};
    float spreadSmoothing = 0.0f;

    // Whether any per-frame modulator can move its property off the base value: not None, and not a
    // constant equal to the property's neutral value. The volume modulator does not count.
    [[nodiscard]] bool HasActiveModulators() const;

protected:
    void CollectLeaves(std::vector<Sound*>& out) override { AddLeaf(out, this); }
};

} // namespace Sonquil
