#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

// A captured frame: RGBA8 pixels, rows bottom-up.
struct CapturedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Copies of the finished frame. Requests made during a frame are served at its end, after every
// camera drew and before the back buffer is presented.
class ScreenCapture {
public:
    // Writes the frame as a PNG file at the end of this frame. Failures are logged with the path.
    static void CaptureScreenshot(const std::string& path);
    // Reads the back buffer now (call it after rendering, before the swap). Empty without a device.
    [[nodiscard]] static CapturedImage CaptureScreenshotNow();
    // Serves the pending requests; the frame loop runs it at end of frame. Returns how many files were
    // written.
    static int ProcessPending();
    [[nodiscard]] static bool hasPending();
};

} // namespace Engine
