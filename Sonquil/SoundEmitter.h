#pragma once

#include <memory>

#include "Sonquil/SoundInstance.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Sonquil {

class SoundAssetBase;

// Plays one sound asset at its object, or attached to it, from its lifecycle or on request (a popup that
// sounds each time it shows). Main thread.
class SoundEmitter final : public Engine::Behaviour {
public:
    Engine::Ref<SoundAssetBase> asset;
    bool playOnEnable = false;
    bool stopOnDisable = true; // with each sound's own fade-out
    bool playOnStart = false;
    // The voice moves with the object; otherwise it stays where the object was when it started.
    bool followTransform = true;

    // Plays the asset; an asset changed since the last play stops the old sound first. Nothing without
    // a live asset. A second play of the same asset adds a voice.
    void Play();
    void Stop();

    // Null before Awake or without an asset.
    [[nodiscard]] SoundInstance* instance() const { return current.get(); }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    std::unique_ptr<SoundInstance> current;
};

} // namespace Sonquil
