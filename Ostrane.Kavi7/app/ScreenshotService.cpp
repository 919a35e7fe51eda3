/*
 * Takes a picture from the scene's capture camera and writes it under a free date-time name.
 * TakeScreenshot checks the mode and hands over to the coroutine Capture, which picks the size,
 * hides the interface, awaits the write and then reports to the application and, unless silent, on
 * the signal bus. The preset size is cached and kept current by a subscription to the setting,
 * which lasts from constructor to destructor.
 */
#include "Ostrane.Kavi7/app/ScreenshotService.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/signals/SignalBus.h"

namespace Ostrane::Kavi7::App {

namespace {

constexpr const char* Extension = ".jpg";

std::string LocalTimeName() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &parts);
    return std::string(text, length);
}

// Shows the interface again when the capture ends, also when it fails.
class Unlock {
public:
    // The destructor runs when the enclosing scope is left, so in a coroutine the lock also spans
    // any co_await inside that scope.
    explicit Unlock(ICaptureCameraHost& host) : host(&host) { host.SetLocked(true); }
    ~Unlock() { host->SetLocked(false); }
    Unlock(const Unlock&) = delete;
    Unlock& operator=(const Unlock&) = delete;

private:
    ICaptureCameraHost* host;
};

} // namespace

ScreenshotService::ScreenshotService(IGameSettings& gameSettings, IApplicationService& app,
                                     Engine::SignalBus& signalBus, ICaptureCameraHost& host, std::string folder)
    : settings(&gameSettings), application(&app), bus(&signalBus), cameras(&host), files(std::move(folder)),
      presetSize(SizeOf(gameSettings.ScreenshotPreset().Value())) {
    // The handler captures this, so the token is kept for the destructor to remove it; otherwise a
    // later setting change would call into a destroyed service.
    presetToken = settings->ScreenshotPreset().Changed().Add(
        [this](ScreenshotResolution value) { OnScreenshotPresetChanged(value); });
}

ScreenshotService::~ScreenshotService() {
    settings->ScreenshotPreset().Changed().Remove(presetToken);
}

void ScreenshotService::OnScreenshotPresetChanged(ScreenshotResolution value) {
    presetSize = SizeOf(value);
}

PixelSize ScreenshotService::Limited(PixelSize size) {
    // A height of zero or less is returned untouched, which also keeps the division below from
    // dividing by zero.
    if (size.width <= MaxWidth || size.height <= 0) {
        return size;
    }
    // For 5120 x 1440 the aspect is about 3.56, and 3840 divided by it gives 3840 x 1080.
    const double aspect = static_cast<double>(size.width) / size.height;
    return {MaxWidth, static_cast<int>(std::lround(MaxWidth / aspect))};
}

std::string ScreenshotService::FreeName() const {
    const std::string base = LocalTimeName();
    std::string name = base;
    // Tries the bare time first, then "_2", "_3" and so on until no file has the name. The result
    // has no extension; Capture appends it.
    for (int suffix = 2; files.Exists("", name + Extension); ++suffix) {
        name = base + "_" + std::to_string(suffix);
    }
    return name;
}

Engine::Task<std::optional<std::string>> ScreenshotService::TakeScreenshot(int mode, bool silent) {
    // This function is not a coroutine itself, so a wrong mode throws straight at the caller
    // instead of ending up in the task.
    if (mode != 0 && mode != 1) {
        throw Engine::ArgumentOutOfRangeException("Screenshot mode " + std::to_string(mode) +
                                                  " is neither 0 (preset size) nor 1 (thumbnail size)");
    }
    return Capture(mode, silent);
}

Engine::Task<std::optional<std::string>> ScreenshotService::Capture(int mode, bool silent) {
    Engine::Camera* camera = cameras->CaptureCamera();
    if (camera == nullptr) {
        Engine::Debug::LogError("No capture camera is registered; no screenshot taken");
        co_return std::nullopt;
    }
    // The limit applies here and not to presetSize, so size() can answer 5120 x 1440 while the
    // picture is 3840 x 1080.
    const PixelSize size = Limited(mode == 0 ? presetSize : ThumbnailSize);
    std::string path;
    try {
        // Declared inside the try block so that the interface is back before the error is logged
        // or the signal is fired.
        Unlock unlock(*cameras);
        // The pixels are read now, on the main thread; only the write runs on a worker.
        path = co_await files.SaveCameraImageAsync("", FreeName() + Extension, camera, size.width, size.height);
        // Told about silent captures too. An exception from here is caught below like a failed
        // write, and the task then gives nothing.
        application->OnScreenshotTaken(path, size.width, size.height, true);
    } catch (const std::exception& error) {
        Engine::Debug::LogError(std::string("The screenshot could not be taken: ") + error.what());
        co_return std::nullopt;
    }
    if (!silent) {
        bus->Fire(ScreenshotTakenSignal{path});
    }
    co_return path;
}

} // namespace Ostrane::Kavi7::App
