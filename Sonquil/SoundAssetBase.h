#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace Sonquil {

class Sound;

// A playable asset that hands out the leaf sound to play now: a leaf gives itself, a list container the
// item it picks.
class ISoundSource {
public:
    virtual ~ISoundSource() = default;
    // The leaf to play now; null when there is none. A list container may hand out a destroyed item (it
    // logs it), so callers test liveness before playing.
    [[nodiscard]] virtual Sound* GetPlayable() = 0;
    // Every live leaf this source can play, each once, in authored order.
    [[nodiscard]] virtual std::vector<Sound*> GetLeafSounds() = 0;
};

// The base of every authored sound asset (leaf sounds and the containers over them). Main thread.
class SoundAssetBase : public Engine::Object {
public:
    explicit SoundAssetBase(std::string name) : Engine::Object(std::move(name)) {}

    // The sound `asset` plays now when it is a sound source; null with a warning for anything else.
    [[nodiscard]] static Sound* ToPlayable(Engine::Object* asset);
    // `a` is `b`, or refers to it.
    [[nodiscard]] static bool IsOrContains(const SoundAssetBase* a, const SoundAssetBase* b);
    // Every live leaf reachable from `asset`, each once, in the order first met; empty for none.
    [[nodiscard]] static std::vector<Sound*> Flatten(SoundAssetBase* asset);

    // Whether this asset refers to `other` (a list holds it, a switch entry is or holds it). A leaf
    // refers to nothing.
    [[nodiscard]] virtual bool Contains(const SoundAssetBase* other) const {
        static_cast<void>(other);
        return false;
    }

protected:
    // Adds the leaves this asset reaches to `out`, skipping those already there.
    virtual void CollectLeaves(std::vector<Sound*>& out) { static_cast<void>(out); }
    static void AddLeaf(std::vector<Sound*>& out, Sound* sound);
};

} // namespace Sonquil
