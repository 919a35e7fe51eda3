/*
 * Turns what a camera or the screen shows into image bytes or a texture. The JPEG and PNG entry
 * points differ just in gamma flag and encoder, and both run through CaptureWith, which renders
 * into a temporary target, reads that back and encodes it. The active render texture is global
 * state that the pixel reads depend on, so it is bound just before a read and put back afterwards.
 * The screen capture is a coroutine with its own read and hands over a texture instead of bytes.
 */
#include "Ostran.Core/capture/CameraCapture.h"

#include <string>

#include "Ostran.Core/extensions/Util.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/runtime/YieldInstructions.h"

namespace Ostran::Core {

using Engine::Color;
using Engine::RenderTexture;
using Engine::Texture2D;

namespace {

// Puts back what a capture changed, in this order, however the capture ends.
class CaptureState {
public:
    // Takes its snapshot on construction, so it must exist before the camera or the active texture
    // is changed. It also takes over the release of the temporary texture, and it holds the camera
    // by reference, so the camera must outlive it.
    CaptureState(Engine::Camera& camera, RenderTexture* temporary)
        : camera(camera), temporary(temporary), active(RenderTexture::active()), target(camera.targetTexture()),
          enabled(camera.enabled()) {}
    ~CaptureState() {
        RenderTexture::ReleaseTemporary(temporary);
        RenderTexture::SetActive(active);
        camera.SetTargetTexture(target);
        camera.SetEnabled(enabled);
    }
    // A copy would release the temporary texture a second time.
    CaptureState(const CaptureState&) = delete;
    CaptureState& operator=(const CaptureState&) = delete;

private:
    Engine::Camera& camera;
    RenderTexture* temporary;
    RenderTexture* active;
    RenderTexture* target;
    bool enabled;
};

// Reads from whatever render texture is active, four floats per pixel. Alpha is left as read,
// since gamma applies to the colour channels alone.
std::vector<Color> ReadActive(int width, int height, bool toGamma) {
    const std::vector<float> floats = Engine::Graphics::ReadPixelsFloat(0, 0, width, height);
    std::vector<Color> colors(static_cast<size_t>(width) * static_cast<size_t>(height));
    // The second condition ends the loop on a short read: with 10 floats, pixels 0 and 1 are
    // filled (3 and 7 are below 10) and pixel 2 would need index 11, so it keeps its default
    // colour.
    for (size_t i = 0; i < colors.size() && i * 4 + 3 < floats.size(); ++i) {
        Color c(floats[i * 4], floats[i * 4 + 1], floats[i * 4 + 2], floats[i * 4 + 3]);
        if (toGamma) {
            c.r = Engine::Mathf::LinearToGammaSpace(c.r);
            c.g = Engine::Mathf::LinearToGammaSpace(c.g);
            c.b = Engine::Mathf::LinearToGammaSpace(c.b);
        }
        colors[i] = c;
    }
    return colors;
}

} // namespace

std::optional<std::vector<std::uint8_t>> CameraCapture::CaptureJpg(Engine::Camera* camera, int width, int height) {
    return CaptureWith(camera, width, height, true,
                       [](const Texture2D& texture) { return texture.EncodeToJPG(JpegQuality); });
}

std::optional<std::vector<std::uint8_t>> CameraCapture::CapturePng(Engine::Camera* camera, int width, int height) {
    return CaptureWith(camera, width, height, false, [](const Texture2D& texture) { return texture.EncodeToPNG(); });
}

std::optional<std::vector<std::uint8_t>> CameraCapture::CaptureWith(Engine::Camera* camera, int width, int height,
                                                                    bool toGamma, const Encoder& encode) {
    if (camera == nullptr) {
        throw Engine::NullReferenceException("CameraCapture needs a camera.");
    }
    RenderTexture* temporary = RenderTexture::GetTemporary(width, height, 32, Engine::RenderTextureFormat::DefaultHDR,
                                                           Engine::RenderTextureReadWrite::Linear, 8);
    // Declared outside the try block, so the state is put back on leaving the function, after the
    // encoding or after the handler has logged. An exception from GetTemporary above reaches the
    // caller instead of becoming an empty result.
    const CaptureState restore(*camera, temporary);
    try {
        camera->SetEnabled(false);
        camera->SetTargetTexture(temporary);
        camera->Render();
        // ReadActive has no texture parameter, so the target must be made active after the render
        // and before the read.
        RenderTexture::SetActive(camera->targetTexture());
        // The JPEG path keeps half floats with alpha. The PNG path stores 8 bits per channel and
        // has no alpha channel, so the alpha that was read is dropped there.
        Texture2D readback(width, height, toGamma ? Engine::TextureFormat::RGBAHalf : Engine::TextureFormat::RGB24,
                           false);
        readback.SetPixels(ReadActive(width, height, toGamma));
        readback.Apply();
        return encode(readback);
    } catch (const std::exception& error) {
        // Exceptions derived from std::exception end here as an empty result; others pass on to
        // the caller, with the guard still restoring the state as the stack unwinds.
        Engine::Debug::LogError(std::string("Camera capture failed: ") + error.what(), camera);
        return std::nullopt;
    }
}

// The limit itself still fits: 1920 by 1080 gives false, 1080 by 1921 gives true.
bool CameraCapture::IsTooLarge(int width, int height) {
    return std::max(width, height) > ScreenLongSideLimit;
}

// The callback is taken by value so that it lives in the coroutine frame while the routine is
// suspended.
Engine::Coroutine CameraCapture::CaptureScreenRoutine(bool limitSize,
                                                      std::function<void(std::shared_ptr<Texture2D>)> callback) {
    co_await Engine::WaitForEndOfFrame{};
    // The screen size is read after the wait, so a resize during the frame is taken into account
    // and the texture matches the pixels read below.
    auto texture = std::make_shared<Texture2D>(Engine::Screen::width(), Engine::Screen::height(),
                                               Engine::TextureFormat::ARGB32, false);
    RenderTexture* active = RenderTexture::active();
    // With no render texture active, the read takes the screen itself.
    RenderTexture::SetActive(nullptr);
    const auto bytes = Engine::Graphics::ReadPixels(0, 0, texture->width(), texture->height());
    RenderTexture::SetActive(active);
    std::vector<Engine::Color32> pixels(static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()));
    for (size_t i = 0; i < pixels.size() && i * 4 + 3 < bytes.size(); ++i) {
        pixels[i] = Engine::Color32(bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]);
    }
    texture->SetPixels32(pixels);
    texture->Apply();
    if (limitSize && IsTooLarge(texture->width(), texture->height())) {
        // The factor is below 1 here because the longer side exceeds the limit: 2560 by 1440 gives
        // 1920 / 2560 = 0.75, hence 1920 by 1080.
        const float factor =
            static_cast<float>(ScreenLongSideLimit) / static_cast<float>(std::max(texture->width(), texture->height()));
        Util::ScaleTexture(*texture, factor, Engine::FilterMode::Trilinear, false);
    }
    if (!callback) {
        throw Engine::NullReferenceException("CaptureScreenRoutine was given no callback.");
    }
    // The move gives up the routine's own reference, leaving the callback as the owner.
    callback(std::move(texture));
}

} // namespace Ostran::Core
