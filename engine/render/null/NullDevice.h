#pragma once

#include <memory>

#include "engine/render/RenderDevice.h"

namespace Engine::detail {

// A device without GPU: resources are bookkept, draws are counted and not rasterised, and every render
// target (the back buffer included) keeps CPU colour that Clear fills and ReadPixels returns, so
// logic tests and headless tools see the clear colour of each camera. Clears are recorded and painted
// only when pixels are read or blitted, so a frame nobody reads back does no pixel work.
[[nodiscard]] std::unique_ptr<RenderDevice> CreateNullDevice();

} // namespace Engine::detail
