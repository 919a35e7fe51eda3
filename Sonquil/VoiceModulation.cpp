/*
 * Turns a sound's modulators into the current volume levels, pitch, pan, spatial blend and spread
 * of one voice. An update evaluates a modulator with the given parameter source, limits the result
 * and moves the stored value toward it. The stored value is also the start of the next step, so
 * what a voice sounds like depends on its earlier updates until Reset.
 */
#include "Sonquil/VoiceModulation.h"

#include <algorithm>

#include "Sonquil/Sound.h"

namespace Sonquil {

namespace {

// Moves `previous` toward `target` by dt × rate of the way; a rate of 0 or less jumps.
float Smooth(float previous, float target, float rate, float dt) {
    if (!(rate > 0.0f)) {
        return target;
    }
    // The clamp keeps a long frame from overshooting: from 0.2 toward 1.0 at rate 5, a dt of 0.02
    // gives 0.28, and a dt of 0.2 or more lands on 1.0.
    return previous + (target - previous) * std::clamp(dt * rate, 0.0f, 1.0f);
}

// The sound's first volume modulator has no case here, since UpdateVolume evaluates it directly.
const Modulator* PerFrameModulator(const Sound& sound, ModulatorTarget target) {
    switch (target) {
    case ModulatorTarget::Volume:
        return &sound.secondVolumeModulator;
    case ModulatorTarget::Pitch:
        return &sound.pitchModulator;
    case ModulatorTarget::Pan:
        return &sound.panModulator;
    case ModulatorTarget::SpatialBlend:
        return &sound.spatialBlendModulator;
    case ModulatorTarget::Spread:
        return &sound.spreadModulator;
    }
    return nullptr;
}

} // namespace

void VoiceModulation::Reset() {
    volume.SetCurrent(1.0f);
    modulation.SetCurrent(1.0f);
    currentPitch = 1.0f;
    currentPan = 0.0f;
    currentSpatialBlend = 0.0f;
    currentSpread = 0.0f;
}

void VoiceModulation::UpdateVolume(const Sound& sound, IParameterSource& parameters, float dt) {
    // The result's target is not checked: whatever the volume modulator gives is the level.
    const float level = std::clamp(sound.volumeModulator.Evaluate(&parameters).value, 0.0f, 1.0f);
    volume.SetCurrent(Smooth(volume.current(), level, sound.volumeSmoothing, dt));
}

bool VoiceModulation::TryGetModulatedValue(const Sound& sound, IParameterSource& parameters, ModulatorTarget target,
                                           float& value) {
    value = Modulator::NeutralValue(target);
    const Modulator* modulator = PerFrameModulator(sound, target);
    if (modulator == nullptr || modulator->kind() == ModulatorKind::None) {
        return false;
    }
    const ModulatedValue result = modulator->Evaluate(&parameters);
    // A result meant for another property is on another scale, so the caller keeps the neutral
    // value.
    if (result.target != target) {
        return false;
    }
    value = Modulator::ClampToTarget(target, result.value);
    return true;
}

bool VoiceModulation::ModulatesVolume(const Sound& sound) {
    const Modulator& modulator = sound.secondVolumeModulator;
    if (modulator.kind() == ModulatorKind::None) {
        return false;
    }
    // Only a constant of exactly 1 counts as no modulation; a Constant kind whose source is not a
    // ConstantSource is taken as modulating.
    const auto* constant = dynamic_cast<const ConstantSource*>(modulator.source());
    return modulator.kind() != ModulatorKind::Constant || constant == nullptr || constant->value() != 1.0f;
}

void VoiceModulation::Apply(const Sound& sound, IParameterSource& parameters, bool modulated, float dt) {
    if (!modulated) {
        // The base values are stored, not just reported, so a later modulated step starts its
        // smoothing from them.
        modulation.SetCurrent(1.0f);
        currentPitch = sound.pitch;
        currentPan = sound.pan;
        currentSpatialBlend = sound.spatialBlend;
        currentSpread = sound.spread;
        return;
    }
    // Without a usable modulator the base is the target, but it is still approached smoothly:
    // pitch 1.5 with base 1.0, rate 10 and dt 0.05 goes to 1.25.
    const auto next = [&](ModulatorTarget target, float base, float previous, float rate) {
        float value = 0.0f;
        return Smooth(previous, TryGetModulatedValue(sound, parameters, target, value) ? value : base, rate, dt);
    };
    modulation.SetCurrent(next(ModulatorTarget::Volume, 1.0f, modulation.current(), sound.secondVolumeSmoothing));
    currentPitch = next(ModulatorTarget::Pitch, sound.pitch, currentPitch, sound.pitchSmoothing);
    currentPan = next(ModulatorTarget::Pan, sound.pan, currentPan, sound.panSmoothing);
    currentSpatialBlend =
        next(ModulatorTarget::SpatialBlend, sound.spatialBlend, currentSpatialBlend, sound.spatialBlendSmoothing);
    currentSpread = next(ModulatorTarget::Spread, sound.spread, currentSpread, sound.spreadSmoothing);
}

} // namespace Sonquil
