#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Engine {
class AudioClip;
}

namespace Sonquil {

class Sound;

// One named sound of a bank.
struct SoundBankEntry {
    std::string name;
    Engine::Ref<Sound> asset;
};

// Authored names for sounds, so code plays them by name, and the clips they play, so their samples can
// be loaded before the first play. Main thread.
class SoundBank : public Engine::Object {
public:
    explicit SoundBank(std::string name = "SoundBank") : Engine::Object(std::move(name)) {}

    std::vector<SoundBankEntry> entries;

    // Rebuilds the name lookup and the clip set from the entries; run after loading or editing them.
    // A name used twice keeps its first sound, with a warning naming the bank and the name.
    void Rebuild();

    // Null for an unknown name.
    [[nodiscard]] Sound* Find(const std::string& name) const;
    // The first entry whose sound is `asset`.
    [[nodiscard]] const SoundBankEntry* FindEntry(const Sound& asset) const;
    [[nodiscard]] int CountContaining(const Sound& asset) const;
    [[nodiscard]] bool Contains(const Sound& asset) const { return FindEntry(asset) != nullptr; }
    [[nodiscard]] const std::vector<std::shared_ptr<Engine::AudioClip>>& clips() const { return clipSet; }

    // Counted per clip across banks: each Load asks for the clips' samples, and a clip loses them only
    // when every Load that asked was matched by an Unload. Nothing without a hub.
    void Load();
    void Unload();

private:
    std::unordered_map<std::string, Engine::Ref<Sound>> lookup;
    std::vector<std::shared_ptr<Engine::AudioClip>> clipSet; // each clip once
};

} // namespace Sonquil
