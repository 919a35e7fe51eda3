/*
 * Turns the back buffer into a texture, or into PNG files for paths queued earlier. Requests only
 * add a path to a shared list; ProcessPending later empties that list, reads the frame once and
 * writes the same image to each path.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/core/Debug.h"
#include "engine/io/AtomicFile.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"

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

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
    RenderDevice* device = RenderDevice::current();
    if (device == nullptr || device->backBufferWidth() < 1 || device->backBufferHeight() < 1) {
        return nullptr;
    }
    RenderTexture* previous = RenderTexture::active();
    // With a render texture active, the read could come from it instead of the back buffer, so it
    // is unset here and put back below.
    RenderTexture::SetActive(nullptr);
    auto texture = std::make_shared<Texture2D>(device->backBufferWidth(), device->backBufferHeight(),
                                               TextureFormat::RGBA32, false);
    texture->LoadRawTextureData(Graphics::ReadPixels(0, 0, texture->width(), texture->height()));
    texture->Apply(false);
    RenderTexture::SetActive(previous);
    return texture;
}

int ScreenCapture::ProcessPending() {
    if (Pending().empty()) {
        return 0;
    }
    std::vector<std::string> paths;
    // Emptying the queue before any work means a request is tried once: a path that fails is
    // logged, not retried next frame.
    paths.swap(Pending());
    const std::shared_ptr<Texture2D> image = CaptureScreenshotAsTexture();
    const std::vector<uint8_t> png = image != nullptr ? image->EncodeToPNG() : std::vector<uint8_t>{};
    int written = 0;
    for (const std::string& path : paths) {
        if (png.empty()) {
            Debug::LogError("ScreenCapture: no frame to write to '" + path + "' (no render device)");
            continue;
        }
        // Caught per path, so one failure does not stop the rest: three paths with one failing
        // write return 2.
        try {
            AtomicFile::Write(path, png);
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
