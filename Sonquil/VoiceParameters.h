#pragma once

#include "Sonquil/Modulator.h"

namespace Sonquil {

class Voice;

// What a voice can tell its sound's modulators about where it plays.
enum class VoiceParameterResult { Known, Unknown, Unavailable };

// The parameters a voice answers itself: 0 distance to the listener, 10 and 20 the viewport x and y in
// the hub's camera (off screen, an estimate by direction from the camera's ground point: 1 toward world
// +X or +Z, 0 the other way, linear between 45 and 135 degrees), 30 distance to the camera, 40 to the
// listener body, 70 the voice's occlusion, 90 distance to the camera's ground point. Any other id is read
// from the hub's global parameters. Unavailable (value 0) when the camera, body or occlusion an id needs
// is missing; Unknown (value 0) for an id nothing holds. Main thread.
class VoiceParameters {
public:
    [[nodiscard]] static VoiceParameterResult TryGet(Voice& voice, ParameterId id, float& value);
};

} // namespace Sonquil
