#pragma once

namespace Engine {

// A display mode: size in pixels and refresh rate in Hz (0 when the driver does not know it).
struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;

    friend bool operator==(const Resolution&, const Resolution&) = default;
};

} // namespace Engine
