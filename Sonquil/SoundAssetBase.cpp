/*
 * Resolves an authored asset to the leaf sounds behind it, either the one to play now or the whole
 * set. Liveness is tested before each virtual call, so a null or destroyed asset ends in null,
 * false or an empty list.
 */
#include "Sonquil/SoundAssetBase.h"

#include <algorithm>

#include "Sonquil/Sound.h"
#include "engine/core/Debug.h"

namespace Sonquil {

Sound* SoundAssetBase::ToPlayable(Engine::Object* asset) {
    if (auto* source = dynamic_cast<ISoundSource*>(asset); source != nullptr && Engine::IsAlive(asset)) {
        return source->GetPlayable();
    }
    Engine::Debug::LogWarning("Cannot play " + (Engine::IsAlive(asset) ? asset->name() : std::string("(none)")) +
                                  ": it is not a sound or a sound list",
                              asset);
    return nullptr;
}

bool SoundAssetBase::IsOrContains(const SoundAssetBase* a, const SoundAssetBase* b) {
    if (!Engine::IsAlive(a)) {
        return false;
    }
    return a == b || a->Contains(b);
}

std::vector<Sound*> SoundAssetBase::Flatten(SoundAssetBase* asset) {
    std::vector<Sound*> leaves;
    if (Engine::IsAlive(asset)) {
        asset->CollectLeaves(leaves);
    }
    return leaves;
}

void SoundAssetBase::AddLeaf(std::vector<Sound*>& out, Sound* sound) {
    // Flatten passes one list through the whole walk, so a sound reached by two paths is found
    // here and kept once, at its first position.
    if (Engine::IsAlive(sound) && std::find(out.begin(), out.end(), sound) == out.end()) {
        out.push_back(sound);
    }
}

} // namespace Sonquil
