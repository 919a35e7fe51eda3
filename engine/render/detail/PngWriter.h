#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Engine::detail {

// Writes RGBA8 pixels (rows bottom-up, as read back from the GPU) as an 8-bit RGBA PNG, through a
// temporary file renamed over the target. Throws IOException naming the path on failure.
void WritePng(const std::string& path, int width, int height, std::span<const uint8_t> rgbaBottomUp);

} // namespace Engine::detail
