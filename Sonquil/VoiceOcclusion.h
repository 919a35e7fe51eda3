#pragma once

namespace Sonquil {

class Sound;
class Voice;

// What a voice does for a sound with occlusion settings: it carries the occlusion component those
// settings choose, refreshes it every update and, with the settings' filter, keeps a high shelf on the
// source it plays through whose gain follows the occlusion (filterGainDb at full occlusion). The shelf
// moves with the voice when it changes source and goes when the voice lets its source go or is reset.
class VoiceOcclusion {
public:
    // When the voice takes `sound`.
    static void Attach(Voice& voice, const Sound& sound);
    // Every voice update, after the voice has moved.
    static void Update(Voice& voice, float dt);
    // When the voice is reset: the component and its shelf go.
    static void Detach(Voice& voice);
    // When the voice gives its source up: the shelf goes with it.
    static void DropFilter(Voice& voice);
};

} // namespace Sonquil
