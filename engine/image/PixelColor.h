#pragma once

#include "engine/math/Color.h"
#include "engine/math/Color32.h"

namespace Engine {

// Older names of the texture pixel types, still used by the renderer's upload code.
using PixelColor = Color;
using PixelColor32 = Color32;

} // namespace Engine
