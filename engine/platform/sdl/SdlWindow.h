#pragma once

#include <memory>

#include "engine/platform/Window.h"

namespace Engine::detail {

// The SDL2 implementation of Window (the only one).
[[nodiscard]] std::unique_ptr<Window> CreateSdlWindow(const WindowOptions& options);

} // namespace Engine::detail
