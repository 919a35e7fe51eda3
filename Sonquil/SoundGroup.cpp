/*
 * Holds the voices of a group and the two gains that scale them. AddVoice registers the group for
 * hub frame updates, in which the cap gain follows the summed level; the voice's finished handler
 * leads to RemoveVoice, which unregisters the group once its list is empty.
 */
#include "Sonquil/SoundGroup.h"

#include <algorithm>

#include "Sonquil/AudioHub.h"
#include "Sonquil/Voice.h"
#include "engine/audio/AudioSettings.h"

namespace Sonquil {

// The parameter has been moved into the base by the time the gains are made, so they read
// this->name().
SoundGroup::SoundGroup(std::string name)
    : Engine::Object(std::move(name)), volume(std::make_unique<GainValue>(1.0f, this->name())),
      cap(std::make_unique<GainValue>(1.0f, this->name() + " cap")) {
    Prepare();
}

void SoundGroup::Prepare() {
    voices.clear();
    // Replaces the gain object, so a reference taken from volumeGain() must not be kept across a
    // Prepare.
    volume = std::make_unique<GainValue>(1.0f, name());
    volume->SetCurrent(std::clamp(initialVolume, 0.0f, 1.0f));
    if (volumeCap > 0.0f) {
        cap = std::make_unique<GainValue>(1.0f, name() + " cap");
    }
    isPrepared = true;
}

int SoundGroup::voiceCount() const {
    return static_cast<int>(std::count_if(voices.begin(), voices.end(), [](const auto& ref) { return bool(ref); }));
}

void SoundGroup::AddVoice(Voice& voice) {
    if (!voice.IsAlive() || AudioHub::Instance() == nullptr) {
        return;
    }
    if (std::none_of(voices.begin(), voices.end(), [&](const auto& ref) { return ref.get() == &voice; })) {
        voices.emplace_back(&voice);
    }
    AudioHub::Register(static_cast<int>(HubUpdateKind::Frame), this);
    // The handler holds a Ref, so a voice that outlives the group finds nothing to update.
    voice.Finished.Add([group = Engine::Ref<SoundGroup>(this)](Voice& finished) {
        if (SoundGroup* g = group.get()) {
            g->RemoveVoice(finished);
        }
    });
    SetLastStart(Engine::AudioSettings::dspTime());
}

void SoundGroup::RemoveVoice(const Voice& voice) {
    std::erase_if(voices, [&](const Engine::Ref<Voice>& ref) { return ref.get() == &voice || !ref; });
    if (voices.empty()) {
        AudioHub::Unregister(static_cast<int>(HubUpdateKind::Frame), this);
    }
}

void SoundGroup::HubFrameUpdate(float dt) {
    // The share of the gap closed this frame: 0.02 s gives 0.1, and 0.2 s or more lands on the
    // target without overshooting.
    const float rate = std::clamp(CapRate * dt, 0.0f, 1.0f);
    float target = 1.0f;
    if (voices.size() >= 2 && volumeCap > 0.0f) {
        float sum = 0.0f;
        float loudest = 0.0f;
        for (const auto& ref : voices) {
            const Voice* voice = ref.get();
            const float level = voice != nullptr && voice->source() != nullptr ? voice->volume() : 0.0f;
            sum += level;
            loudest = std::max(loudest, level);
        }
        if (sum != 0.0f) {
            // With a cap of 2 and three voices at 0.5, the allowed sum is min(2, 2 * 0.5) = 1, and
            // 1 / 1.5 gives about 0.67.
            target = std::clamp(std::min(volumeCap, std::max(volumeCap, 1.0f) * loudest) / sum, 0.0f, 1.0f);
        }
    }
    cap->SetCurrent(cap->current() + (target - cap->current()) * rate);
}

} // namespace Sonquil
