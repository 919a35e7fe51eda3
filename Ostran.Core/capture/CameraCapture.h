#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/image/Texture2D.h"
#include "engine/runtime/Coroutine.h"

namespace Engine {
class Camera;
}

namespace Ostran::Core {

// Pictures from cameras and the screen. Main thread only.
class CameraCapture {
public:
    using Encoder = std::function<std::vector<std::uint8_t>(const Engine::Texture2D&)>;

    static constexpr int JpegQuality = 90;
    static constexpr int ScreenLongSideLimit = 1920;

    // Renders the camera once into a temporary HDR target (8 samples), converts the linear colours to
    // gamma space and encodes a baseline JPEG. Afterwards the active render texture, the camera's target
    // texture and its enabled flag are as they were, also after a failure, which is logged and gives no
    // bytes. A null camera throws Engine::NullReferenceException before anything changes.
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> CaptureJpg(Engine::Camera* camera, int width,
                                                                             int height);
    // The same picture as PNG, without the gamma step; restores the same state.
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> CapturePng(Engine::Camera* camera, int width,
                                                                             int height);

    // Waits for the end of the frame, copies the whole screen into a new texture and, with `limitSize`,
    // shrinks it so that its longer side is 1920 pixels when it is longer. Hands the texture to the
    // callback, which owns it from then on. Start it on a behaviour; an empty callback throws in the
    // second step (the coroutine runner logs it).
    [[nodiscard]] static Engine::Coroutine
    CaptureScreenRoutine(bool limitSize, std::function<void(std::shared_ptr<Engine::Texture2D>)> callback);
    // The size rule of the limited screen capture.
    [[nodiscard]] static bool IsTooLarge(int width, int height);

    // CaptureJpg with another encoding step, so a failing encoder can be tried.
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>>
    CaptureWith(Engine::Camera* camera, int width, int height, bool toGamma, const Encoder& encode);
};

} // namespace Ostran::Core
