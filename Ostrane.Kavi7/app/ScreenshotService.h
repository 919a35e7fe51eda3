#pragma once

#include <optional>
#include <string>

#include "Ostran.Core/storage/FileStore.h"
#include "Ostrane.Kavi7/app/ScreenshotResolution.h"
#include "engine/core/Event.h"
#include "engine/runtime/Task.h"

namespace Engine {
class Camera;
class SignalBus;
} // namespace Engine

namespace Ostrane::Kavi7::App {

class IApplicationService;
class IGameSettings;

// The capture camera the scene registers and the interface it hides while capturing.
class ICaptureCameraHost {
public:
    virtual ~ICaptureCameraHost() = default;
    // Null while no capture camera is registered.
    [[nodiscard]] virtual Engine::Camera* CaptureCamera() = 0;
    // True hides the interface for a capture, false shows it again.
    virtual void SetLocked(bool locked) = 0;
};

// Screenshots at the preset size chosen in the settings, independent of the window, as JPEG files in
// the screenshot folder. Main thread only; the file write runs on the worker pool.
class ScreenshotService {
public:
    static constexpr int MaxWidth = 3840;
    static constexpr PixelSize ThumbnailSize{480, 270};

    // Creates the folder (Engine::IOException when it cannot) and follows the preset setting.
    ScreenshotService(IGameSettings& settings, IApplicationService& application, Engine::SignalBus& bus,
                      ICaptureCameraHost& cameras, std::string folder);
    ~ScreenshotService();
    ScreenshotService(const ScreenshotService&) = delete;
    ScreenshotService& operator=(const ScreenshotService&) = delete;

    // Mode 0 the preset size, 1 the save thumbnail size; other modes throw
    // Engine::ArgumentOutOfRangeException. The task gives the image's full path, or nothing when there
    // is no capture camera or the capture failed (both logged). The interface is shown again whatever
    // happens; ScreenshotTakenSignal is fired unless silent.
    Engine::Task<std::optional<std::string>> TakeScreenshot(int mode, bool silent);

    [[nodiscard]] PixelSize size() const { return presetSize; }
    // Throws Engine::ArgumentOutOfRangeException for a value no preset has; the size is then kept.
    void OnScreenshotPresetChanged(ScreenshotResolution value);

    // Width limited to MaxWidth, keeping the aspect ratio.
    [[nodiscard]] static PixelSize Limited(PixelSize size);
    [[nodiscard]] const std::string& folder() const { return files.BaseDirectory(); }

private:
    // Runs across frames; the service lives as long as the application, so it outlives the capture.
    Engine::Task<std::optional<std::string>> Capture(int mode, bool silent);
    // A date-time name; a second capture within the same second gets "_2", "_3", ... rather than
    // replacing the first picture.
    [[nodiscard]] std::string FreeName() const;

    IGameSettings* settings;          // the settings service's
    IApplicationService* application; // outlives the service
    Engine::SignalBus* bus;           // the application's
    ICaptureCameraHost* cameras;      // the scene's host, which outlives the captures it starts
    Ostran::Core::FileStore files;
    PixelSize presetSize;
    Engine::EventToken presetToken;
};

} // namespace Ostrane::Kavi7::App
