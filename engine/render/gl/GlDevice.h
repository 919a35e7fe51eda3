#pragma once

#include <memory>

#include "engine/render/RenderDevice.h"

namespace Engine::detail {

// The OpenGL 3.3 core device over the context of the open Window. Throws InvalidOperationException
// when no window (hence no context) exists or the context is older than 3.3.
[[nodiscard]] std::unique_ptr<RenderDevice> CreateGlDevice();

} // namespace Engine::detail
