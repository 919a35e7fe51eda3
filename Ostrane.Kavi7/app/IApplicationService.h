#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/loop/SystemLanguage.h"
#include "engine/runtime/Task.h"

namespace Engine {
class FeedbackReport;
}

namespace Ostrane::Kavi7::App {

// A frame-rate choice of the settings menu.
struct FrameRateOption {
    std::string label;
    int frameRate = 60;
};

// The platform as the game sees it: quitting, links and folders, versions, the player's identity, the
// pause notice, frame rate and render scale. One of the plain or the store build's is bound.
class IApplicationService {
public:
    virtual ~IApplicationService() = default;

    // Runs the quit handlers (the save manager saves there), then asks the engine to quit.
    virtual void Quit() = 0;
    // Quits without the handlers.
    virtual void QuitImmediately() = 0;
    // Adds a handler under its owner's key; a key already added is not added again, so an owner that
    // registers twice (a second scene start) still saves once at quit.
    virtual void AddQuitHandler(std::string_view owner, std::function<void()> handler) = 0;

    [[nodiscard]] virtual std::string PlayerName() = 0;
    [[nodiscard]] virtual std::string UserId() = 0;
    [[nodiscard]] virtual std::string VersionLabel() const = 0;
    [[nodiscard]] virtual std::string HeaderVersion() const = 0;
    [[nodiscard]] virtual Engine::SystemLanguage SystemLanguage() const = 0;

    [[nodiscard]] virtual bool IsPaused() const = 0;
    // Fires PausedChangedSignal only when the value changes.
    virtual void SetPaused(bool paused) = 0;

    // Tells the store about a written screenshot; the plain build does nothing.
    virtual void OnScreenshotTaken(const std::string& path, int width, int height, bool tagPlayer) = 0;

    [[nodiscard]] virtual const std::vector<FrameRateOption>& FrameRateOptions() const = 0;
    [[nodiscard]] virtual int DefaultFrameRateIndex() const = 0;
    // Applies the option's rate; throws Engine::IndexOutOfRangeException outside the list. The stored
    // setting is not touched: the display settings store it when the player keeps the change.
    virtual void SetFrameRateIndex(int index) = 0;
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
    [[nodiscard]] virtual std::pair<float, float> RenderScaleRange() const = 0;
    [[nodiscard]] virtual float RenderScale() const = 0;
    // Stores the scale in its setting and applies it.
    virtual void SetRenderScale(float scale) = 0;

    // Only http and https addresses are opened; anything else is refused with a warning (false).
    virtual bool OpenUrl(std::string_view address) = 0;
    virtual bool OpenFolder(std::string_view path) = 0;
    virtual void OpenFirstLink() = 0;
    virtual void OpenSecondLink() = 0;
    virtual void OpenStoreLink() = 0;
    virtual void OpenPersistentDataFolder() = 0;

    // Covers the change with the transition window, runs the callback, loads the game scene (or the
    // first scene of the build), waits 10 frames for it to settle and uncovers it. A scene that cannot
    // be loaded is logged and the transition closed again.
    virtual Engine::Task<void> LoadGameScene(int value, std::function<void()> callback) = 0;
    virtual Engine::Task<void> LoadFirstScene(int value, std::function<void()> callback) = 0;
    [[nodiscard]] virtual bool IsSceneLoaded() const = 0;
    // 1 when no change runs.
    [[nodiscard]] virtual float SceneLoadProgress() const = 0;

    // Whether feedback can be sent (saved locally, or uploaded where an endpoint is configured).
    [[nodiscard]] virtual bool FeedbackAvailable() const = 0;
    // Adds the system and settings sections and sends the report; MessageSignal tells the outcome
    // (1 sending, then 0 sent or 2 failed). Does nothing when feedback is not available.
    virtual void SendFeedbackReport(Engine::FeedbackReport report) = 0;

    // Lets the player choose an image file; completes with nothing when they cancel or no dialog is
    // available. Frames go on while the dialog is open; awaiting resumes on the main thread.
    [[nodiscard]] virtual Engine::Task<std::optional<std::string>> OpenFileDialog() = 0;
};

} // namespace Ostrane::Kavi7::App
