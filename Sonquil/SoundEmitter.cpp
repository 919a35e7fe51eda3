/*
 * Drives one SoundInstance from the object's lifecycle callbacks or direct calls. Awake makes the
 * instance, or Play does when there is none, and later plays of the same asset reuse it so that
 * Stop reaches all its voices.
 */
#include "Sonquil/SoundEmitter.h"

#include "Sonquil/SoundAssetBase.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

void SoundEmitter::Awake() {
    if (SoundAssetBase* sound = asset.get()) {
        current = std::make_unique<SoundInstance>(sound, this);
    }
}

void SoundEmitter::OnEnable() {
    if (playOnEnable) {
        Play();
    }
}

void SoundEmitter::Start() {
    if (playOnStart) {
        Play();
    }
}

void SoundEmitter::OnDisable() {
    if (stopOnDisable) {
        Stop();
    }
}

void SoundEmitter::Play() {
    SoundAssetBase* sound = asset.get();
    if (sound == nullptr) {
        return;
    }
    if (current && current->asset() != nullptr && current->asset() != sound) {
        // Dropping an instance does not silence its voices, so they are stopped while it can still
        // reach them.
        current->Stop(-1.0f);
        current.reset();
    }
    if (!current || current->asset() == nullptr) {
        current = std::make_unique<SoundInstance>(sound, this);
    }
    if (followTransform) {
        current->Play(Engine::Vector3::zero, this, &transform(), -1.0f);
    } else {
        current->Play(transform().position(), this, nullptr, -1.0f);
    }
}

void SoundEmitter::Stop() {
    if (current) {
        current->Stop(-1.0f);
    }
}

} // namespace Sonquil
