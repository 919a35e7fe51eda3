#pragma once

#include <memory>
#include <string>

#include "engine/image/Texture2D.h"

namespace Engine {

// Copies of the finished frame. Requests made during a frame are served at its end, after every
// camera drew and before the back buffer is presented.
class ScreenCapture {
public:
    // Writes the frame as a PNG file at the end of this frame. Failures are logged with the path.
    static void CaptureScreenshot(const std::string& path);
    // Reads the back buffer now (call it after rendering, before the swap) into a new RGBA32 texture,
    // applied. Null without a device. Textures are shared assets, hence the shared_ptr.
    [[nodiscard]] static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
    // Serves the pending requests; the frame loop runs it at end of frame. Returns how many files were
    // written.
    static int ProcessPending();
    [[nodiscard]] static bool hasPending();
};

} // namespace Engine
