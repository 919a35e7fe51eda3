#pragma once

#include <vector>

#include "engine/platform/FullScreenMode.h"
#include "engine/platform/Resolution.h"

namespace Engine {

// The display the game draws to: the open Window, or the render device's back buffer when running
// without a window (null device, 1280x720 unless changed).
class Screen {
public:
    // Back buffer size in pixels; 0 without window and device.
    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    // Display modes, largest first; the back buffer size alone without a window.
    [[nodiscard]] static std::vector<Resolution> resolutions();
    // The display's current mode (with its refresh rate).
    [[nodiscard]] static Resolution currentResolution();
    [[nodiscard]] static FullScreenMode fullScreenMode();
    static void SetFullScreenMode(FullScreenMode mode);
    [[nodiscard]] static bool fullScreen();
    // Switches size and mode; a size the display cannot show is not reported (the caller verifies).
    static void SetResolution(int width, int height, FullScreenMode mode, int refreshRate = 0);
};

} // namespace Engine
