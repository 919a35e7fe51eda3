#pragma once

#include <cstdint>

namespace Engine {

// Texture pixel values: floats (0..1 for 8-bit formats, any value for half and float formats) and
// 8-bit channels.
struct PixelColor {
    float r = 0.f;
    float g = 0.f;
    float b = 0.f;
    float a = 0.f;
    friend bool operator==(const PixelColor&, const PixelColor&) = default;
};

struct PixelColor32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    friend bool operator==(const PixelColor32&, const PixelColor32&) = default;
};

} // namespace Engine
