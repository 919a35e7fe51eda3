#include "engine/render/ScreenCapture.h"

#include "engine/core/Debug.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/detail/PngWriter.h"

namespace Engine {

namespace {
std::vector<std::string>& Pending() {
    static std::vector<std::string> pending;
    return pending;
}
} // namespace

void ScreenCapture::CaptureScreenshot(const std::string& path) {
    Pending().push_back(path);
}

CapturedImage ScreenCapture::CaptureScreenshotNow() {
    RenderDevice* device = RenderDevice::current();
    if (device == nullptr) {
        return {};
    }
    RenderTexture* previous = RenderTexture::active();
    RenderTexture::SetActive(nullptr);
    CapturedImage image{device->backBufferWidth(), device->backBufferHeight(), {}};
    if (image.width > 0 && image.height > 0) {
        image.pixels = Graphics::ReadPixels(0, 0, image.width, image.height);
    }
    RenderTexture::SetActive(previous);
    return image;
}

int ScreenCapture::ProcessPending() {
    if (Pending().empty()) {
        return 0;
    }
    std::vector<std::string> paths;
    paths.swap(Pending());
    const CapturedImage image = CaptureScreenshotNow();
    int written = 0;
    for (const std::string& path : paths) {
        if (image.pixels.empty()) {
            Debug::LogError("ScreenCapture: no frame to write to '" + path + "' (no render device)");
            continue;
        }
        try {
            detail::WritePng(path, image.width, image.height, image.pixels);
            ++written;
        } catch (const Exception& e) {
            Debug::LogError(std::string("ScreenCapture: ") + e.what());
        }
    }
    return written;
}

bool ScreenCapture::hasPending() {
    return !Pending().empty();
}

} // namespace Engine
