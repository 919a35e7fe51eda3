/*
 * Lends voices and engine sources from fixed stocks made in Initialize. A voice moves between the
 * free queue and the active list, and a source between its free queue and the used list, whose
 * entries pair by index with the owners list. Every change to one of those two lists must be made
 * to the other. Stealing relies on order: SortSources puts the least important holder in front,
 * and AcquireSource looks only at that one. Voices and sources are held by reference, so destroyed
 * ones are skipped when their turn comes.
 */
#include "Sonquil/VoicePool.h"

#include <algorithm>
#include <string>

#include "Sonquil/Voice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

namespace {

Voice* MakeVoice(const std::string& name, Engine::Transform& parent) {
    Engine::GameObject* object = Engine::GameObject::Create(name, &parent);
    auto* voice = object->AddComponent<Voice>();
    if (voice != nullptr) {
        voice->InitPooled();
    }
    return voice;
}

Engine::AudioSource* MakeSource(Engine::GameObject* prefab, Engine::Transform& parent, int index) {
    Engine::GameObject* object = nullptr;
    if (prefab != nullptr) {
        object = Engine::Instantiate(*prefab, {.parent = &parent});
    } else {
        object = Engine::GameObject::Create("Source " + std::to_string(index), &parent);
        object->AddComponent<Engine::AudioSource>();
    }
    // A prefab without an audio source gives null here, and Initialize then leaves it out, so the
    // pool can end up with fewer sources than asked for.
    auto* source = object != nullptr ? object->GetComponent<Engine::AudioSource>() : nullptr;
    if (source != nullptr) {
        // A pooled source must stay silent until a voice starts it, whatever the prefab says.
        source->SetPlayOnAwake(false);
        source->SetEnabled(false);
    }
    return source;
}

} // namespace

void VoicePool::Initialize(Engine::GameObject* sourcePrefab, int sourceCount, Engine::Transform& sourcesParent,
                           int voiceCount, Engine::Transform& voicesParent) {
    for (int i = 0; i < voiceCount; ++i) {
        if (Voice* voice = MakeVoice("Voice " + std::to_string(i), voicesParent)) {
            freeVoices.emplace_back(voice);
        }
    }
    for (int i = 0; i < sourceCount; ++i) {
        if (Engine::AudioSource* source = MakeSource(sourcePrefab, sourcesParent, i)) {
            freeSources.emplace_back(source);
        }
    }
    // Kept out of the free queue, which is why GetVoice can never hand it out.
    probe = MakeVoice("Probe voice", voicesParent);
    // Set last, since the lending and returning methods refuse to work until the stocks are
    // filled.
    initialized = true;
}

Voice* VoicePool::GetVoice() {
    if (!initialized) {
        Engine::Debug::Log("The voice pool is not set up yet", this);
        return nullptr;
    }
    // References to destroyed voices are discarded on the way, so the loop ends with a live voice
    // or an empty queue.
    while (!freeVoices.empty()) {
        Engine::Ref<Voice> next = freeVoices.front();
        freeVoices.pop_front();
        if (Voice* voice = next.get()) {
            active.push_back(next);
            return voice;
        }
    }
    Engine::Debug::Log("Every voice is playing; the sound is dropped", this);
    return nullptr;
}

void VoicePool::ReturnVoice(Voice& voice) {
    if (!initialized) {
        Engine::Debug::Log("The voice pool is not set up yet", this);
        return;
    }
    const auto found = std::find_if(active.begin(), active.end(), [&](const auto& ref) { return ref.get() == &voice; });
    // A voice that is not active is ignored, so returning one twice does not queue it twice.
    if (found == active.end()) {
        return;
    }
    // It stays in the active list for now; only a call made once it is idle moves it to the free
    // queue.
    if (voice.state() != VoiceState::Idle) {
        voice.Release();
        return;
    }
    active.erase(found);
    freeVoices.emplace_back(&voice);
}

Engine::AudioSource* VoicePool::TakeSource(Voice& voice) {
    if (!initialized) {
        Engine::Debug::Log("The voice pool is not set up yet", this);
        return nullptr;
    }
    while (!freeSources.empty()) {
        Engine::Ref<Engine::AudioSource> next = freeSources.front();
        freeSources.pop_front();
        if (Engine::AudioSource* source = next.get()) {
            // Source and holder are appended together so that they share an index.
            used.push_back(next);
            owners.emplace_back(&voice);
            return source;
        }
    }
    return nullptr;
}

Engine::AudioSource* VoicePool::AcquireSource(Voice& voice) {
    if (!initialized) {
        Engine::Debug::Log("The voice pool is not set up yet", this);
        return nullptr;
    }
    // A voice may hold one source at a time here; a second would leave two entries with the same
    // owner.
    if (std::any_of(owners.begin(), owners.end(), [&](const auto& ref) { return ref.get() == &voice; })) {
        Engine::Debug::Log("Voice " + voice.gameObject().name() + " already holds a source", &voice);
        return nullptr;
    }
    if (!freeSources.empty()) {
        Engine::Debug::Log("A source is free; take it before stealing one", &voice);
        return nullptr;
    }
    if (owners.empty()) {
        return nullptr;
    }
    Voice* candidate = owners.front().get();
    if (candidate == nullptr) {
        return nullptr;
    }
    // A larger priority number means less important: an asker at 100 takes the source of a holder
    // at 200. At equal priority the later start wins, so an asker started at 12.0 beats a holder
    // started at 9.5.
    const bool lessImportant = candidate->priority() > voice.priority();
    const bool olderTie = candidate->priority() == voice.priority() && voice.startTime() > candidate->startTime();
    if (!lessImportant && !olderTie) {
        return nullptr;
    }
    candidate->ReleaseSource(true); // it plays on without a source and asks again when it can
    // This succeeds only if the candidate's release has brought a source back to the free queue;
    // otherwise the asker gets null.
    return TakeSource(voice);
}

void VoicePool::ReleaseSource(Engine::AudioSource& source, Voice& voice) {
    if (!initialized) {
        Engine::Debug::Log("The voice pool is not set up yet", this);
        return;
    }
    const auto slot = std::find_if(used.begin(), used.end(), [&](const auto& ref) { return ref.get() == &source; });
    if (slot == used.end()) {
        return;
    }
    const auto index = static_cast<std::size_t>(slot - used.begin());
    // Only the current holder may give a source back, so a voice that lost its source cannot free
    // it under the new holder.
    if (owners[index].get() != &voice) {
        Engine::Debug::Log("Source " + source.gameObject().name() + " is not lent to that voice", &source.gameObject());
        return;
    }
    used.erase(slot);
    owners.erase(owners.begin() + static_cast<std::ptrdiff_t>(index));
    // Goes to the back of the queue, so the source that has been free longest is lent next.
    freeSources.emplace_back(&source);
}

void VoicePool::SortSources() {
    // While a source is free nothing can be stolen, so the order does not matter.
    if (!initialized || !freeSources.empty()) {
        return;
    }
    // Owners and sources move together, so sort index pairs.
    std::vector<std::size_t> order(owners.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    auto priorityOf = [&](std::size_t i) {
        const Voice* voice = owners[i].get();
        return voice != nullptr ? voice->priority() : 1 << 30; // dead holders first: their source is lost anyway
    };
    // Priorities 10, 200 and 128 give the order 1, 2, 0. std::sort promises nothing about the
    // order of equal priorities.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return priorityOf(a) > priorityOf(b); });
    std::vector<Engine::Ref<Voice>> sortedOwners;
    std::vector<Engine::Ref<Engine::AudioSource>> sortedUsed;
    sortedOwners.reserve(order.size());
    sortedUsed.reserve(order.size());
    // One index order is applied to both lists, which keeps each source with its holder.
    for (const std::size_t i : order) {
        sortedOwners.push_back(owners[i]);
        sortedUsed.push_back(used[i]);
    }
    owners.swap(sortedOwners);
    used.swap(sortedUsed);
}

} // namespace Sonquil
