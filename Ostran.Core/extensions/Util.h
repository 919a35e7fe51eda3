#pragma once

#include "engine/image/Texture2D.h"

namespace Ostran::Core {

// Small helpers over engine objects.
class Util {
public:
    // Resizes the texture in place by `factor` (each side rounded half to even). Shrinking averages the
    // covered source area, growing interpolates bilinearly; Point filtering takes the nearest pixel. The
    // work is done on the CPU so that it gives the same picture with or without a graphics device.
    static void ScaleTexture(Engine::Texture2D& texture, float factor, Engine::FilterMode filter,
                             bool updateMipmaps);
};

} // namespace Ostran::Core
