/*
 * Keeps a name lookup and a list of distinct clips, both derived from the authored entries by
 * Rebuild. Find, Load and Unload work on this derived state, so edits to the entries do not reach
 * them until the next Rebuild. FindEntry and CountContaining scan the entries themselves.
 */
#include "Sonquil/SoundBank.h"

#include <algorithm>

#include "Sonquil/AudioHub.h"
#include "Sonquil/Sound.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"

namespace Sonquil {

void SoundBank::Rebuild() {
    lookup.clear();
    clipSet.clear();
    for (const SoundBankEntry& entry : entries) {
        Sound* sound = entry.asset.get();
        if (sound == nullptr) {
            continue;
        }
        // emplace leaves an existing key alone, so the first sound stays; the repeated entry then
        // adds no clip either.
        if (!lookup.emplace(entry.name, sound).second) {
            // A slip in one entry should not hide the rest of the bank.
            Engine::Debug::LogWarning(
                "Sound bank " + name() + " names \"" + entry.name + "\" twice; the first sound keeps the name", this);
            continue;
        }
        if (sound->clip && std::find(clipSet.begin(), clipSet.end(), sound->clip) == clipSet.end()) {
            clipSet.push_back(sound->clip);
        }
    }
}

Sound* SoundBank::Find(const std::string& soundName) const {
    const auto found = lookup.find(soundName);
    return found != lookup.end() ? found->second.get() : nullptr;
}

const SoundBankEntry* SoundBank::FindEntry(const Sound& asset) const {
    for (const SoundBankEntry& entry : entries) {
        if (entry.asset.get() == &asset) {
            return &entry;
        }
    }
    return nullptr;
}

int SoundBank::CountContaining(const Sound& asset) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const SoundBankEntry& e) { return e.asset.get() == &asset; }));
}

void SoundBank::Load() {
    if (AudioHub* hub = AudioHub::Instance()) {
        hub->registry().LoadClips(clipSet);
    }
}

void SoundBank::Unload() {
    if (AudioHub* hub = AudioHub::Instance()) {
        // Passes the clip set as it stands now, so a Rebuild between Load and Unload could release
        // other clips than were asked for.
        hub->registry().UnloadClips(clipSet);
    }
}

} // namespace Sonquil
