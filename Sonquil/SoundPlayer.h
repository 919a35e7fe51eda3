#pragma once

#include <memory>

#include "Sonquil/PlayOptions.h"
#include "Sonquil/SoundInstance.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Object;
class Transform;
} // namespace Engine

namespace Sonquil {

class SoundAssetBase;
class Voice;

// One call for code to play any sound asset, and one to silence everything. Main thread.
class SoundPlayer {
public:
    // A new instance of `asset` with one play started at `position` (or following `follow`); returned
    // whether or not the hub admitted the play, so the caller may hold it to stop or adjust it, or drop
    // it and let the sound play out. Null, and nothing made, when `suppress` is set.
    [[nodiscard]] static std::unique_ptr<SoundInstance>
    PlayAt(SoundAssetBase* asset, Engine::Vector3 position, Engine::Object* owner = nullptr,
           Engine::Transform* follow = nullptr, float fadeIn = -1.0f, SoundInstance::ParameterCallback callback = {},
           bool suppress = false);

    // One voice of `asset`: a list plays one item (a scatter or random-area list, meant for timed playback,
    // is played once with a warning), any other sound source its playable, and a parameter layer set plays
    // its layers through its own instance (null). Null when suppressed, refused, or with a warning for an
    // asset that is none of these (a missing one included). The log context is the owner of
    // `options` when alive, else the asset.
    static Voice* Play(Engine::Object* asset, const PlayOptions& options, bool suppress = false);

    // Releases every voice of the hub at once, the latest first.
    static void StopAll();
};

} // namespace Sonquil
