/*
 * Ties an occlusion component on the voice's object to a high shelf filter on the object of the
 * source it plays through. Attach picks the component, Update refreshes it and turns its occlusion
 * into the shelf's gain, and the component's filter reference is the one record of which shelf
 * belongs to the voice. The shelf is made on demand in Update, so it can be dropped at any time
 * and comes back with the next source.
 */
#include "Sonquil/VoiceOcclusion.h"

#include <algorithm>

#include "Sonquil/BiquadFilter.h"
#include "Sonquil/OcclusionComponent.h"
#include "Sonquil/OcclusionProbe.h"
#include "Sonquil/OcclusionProbeSettings.h"
#include "Sonquil/Sound.h"
#include "Sonquil/Voice.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"

namespace Sonquil {

namespace {

void RemoveFilter(OcclusionComponent& occlusion) {
    if (BiquadFilter* filter = occlusion.filter.get()) {
        filter->SetEnabled(false); // off the mixer at once; the component goes at the end of the frame
        Engine::Destroy(filter);
    }
    // Destruction is deferred, so the reference is cleared here for Update to see at once that a
    // new shelf is needed.
    occlusion.filter = nullptr;
}

} // namespace

void VoiceOcclusion::Attach(Voice& voice, const Sound& sound) {
    const OcclusionProbeSettings* settings = sound.occlusion.get();
    if (settings == nullptr) {
        return;
    }
    // Update looks up a single component, so an earlier one must go before the new one is added.
    Detach(voice);
    OcclusionComponent* component = nullptr;
    if (settings->useLineOfSight) {
        component = voice.gameObject().AddComponent<LineOfSightOcclusion>();
    } else {
        component = voice.gameObject().AddComponent<OcclusionProbe>();
    }
    component->Initialize(*settings);
}

void VoiceOcclusion::Update(Voice& voice, float dt) {
    auto* occlusion = voice.gameObject().GetComponent<OcclusionComponent>();
    if (occlusion == nullptr || !occlusion->IsAlive()) {
        return;
    }
    occlusion->Refresh();
    const OcclusionProbeSettings* settings = occlusion->settings();
    if (settings == nullptr || !settings->useFilter) {
        return;
    }
    Engine::AudioSource* source = voice.source();
    BiquadFilter* filter = occlusion->filter.get();
    // A shelf only affects the object it sits on, so one left on a previous source is removed and
    // rebuilt below.
    if (filter != nullptr && (source == nullptr || &filter->gameObject() != &source->gameObject())) {
        RemoveFilter(*occlusion);
        filter = nullptr;
    }
    if (filter == nullptr && source != nullptr) {
        filter = source->gameObject().AddComponent<BiquadFilter>();
        filter->SetType(BiquadFilterType::HighShelf);
        // Q and frequency are read only when the shelf is made; the gain is read every update.
        filter->SetQ(settings->filterQ);
        filter->SetFrequency(settings->filterFrequency);
        occlusion->filter = filter;
    }
    if (filter != nullptr) {
        // With filterGainDb at -24, an occlusion of 0.5 gives -12 dB.
        filter->SetGainDb(std::clamp(settings->filterGainDb * occlusion->occlusion(), -30.0f, 30.0f));
        filter->Tick(dt);
    }
}

void VoiceOcclusion::DropFilter(Voice& voice) {
    if (auto* occlusion = voice.gameObject().GetComponent<OcclusionComponent>()) {
        RemoveFilter(*occlusion);
    }
}

void VoiceOcclusion::Detach(Voice& voice) {
    for (OcclusionComponent* occlusion : voice.gameObject().GetComponents<OcclusionComponent>()) {
        RemoveFilter(*occlusion);
        // Removed immediately so that a lookup after Attach finds the new component, not this one.
        Engine::DestroyImmediate(occlusion);
    }
}

} // namespace Sonquil
