#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/LoggingServiceBase.h"
#include "engine/core/Event.h"
#include "engine/core/HookToken.h"
#include "engine/di/IInitializable.h"
#include "engine/loop/AsyncOperation.h"

namespace Engine {
class FeedbackSender;
class SignalBus;
} // namespace Engine

namespace Ostrane::Kavi7::App {

class IGameSettings;
class IPlatformLinks;
class ISceneTransitions;

struct PlatformConfig {
    // The plain build's services; false binds the store build's.
    bool usePlainService = true;
    std::string firstLink;
    std::string secondLink;
    std::string storeLink;
    int defaultFrameRateIndex = 1;
    std::vector<FrameRateOption> frameRateOptions{{"30", 30}, {"60", 60}, {"120", 120}, {"144", 144}};
    std::string gameScene = "Game";
    float renderScaleMin = 0.5f;
    float renderScaleMax = 2.f;
};

// The plain build's platform service: no store, so the player has a fixed name and no user id (saves
// then lie directly in the data folder). Main thread only.
class ApplicationService : public LoggingServiceBase, public IApplicationService, public Engine::IInitializable {
public:
    static constexpr std::string_view PlainPlayerName = "Player";

    // Without transitions (tests, the boot code before the screens exist) scene changes are not covered.
    ApplicationService(PlatformConfig config, IGameSettings& settings, Engine::SignalBus& signalBus,
                       IPlatformLinks& links, ISceneTransitions* transitions = nullptr);
    ~ApplicationService() override;
    ApplicationService(const ApplicationService&) = delete;
    ApplicationService& operator=(const ApplicationService&) = delete;

    // Applies the stored frame rate and render scale and follows the frame-rate setting from then on.
    void Initialize() override;

    void Quit() override;
    void QuitImmediately() override;
    void AddQuitHandler(std::string_view owner, std::function<void()> handler) override;
    [[nodiscard]] size_t quitHandlerCount() const { return quitHandlers.size(); }

    [[nodiscard]] std::string PlayerName() override { return std::string(PlainPlayerName); }
    [[nodiscard]] std::string UserId() override { return {}; }
    [[nodiscard]] std::string VersionLabel() const override { return ShortVersion(); }
    [[nodiscard]] std::string HeaderVersion() const override { return ApplicationVersion(); }
    [[nodiscard]] std::string ApplicationVersion() const;
    // The leading "major.minor.patch" of the version; the whole text when it has none.
    [[nodiscard]] std::string ShortVersion() const;
    [[nodiscard]] Engine::SystemLanguage SystemLanguage() const override;

    [[nodiscard]] bool IsPaused() const override { return paused; }
    void SetPaused(bool value) override;

    void OnScreenshotTaken(const std::string&, int, int, bool) override {}

    // The sender outlives the service; none makes feedback unavailable.
    void SetFeedbackSender(Engine::FeedbackSender* sender) { feedback = sender; }
    [[nodiscard]] bool FeedbackAvailable() const override { return feedback != nullptr; }
    void SendFeedbackReport(Engine::FeedbackReport report) override;

    [[nodiscard]] const std::vector<FrameRateOption>& FrameRateOptions() const override {
        return config.frameRateOptions;
    }
    [[nodiscard]] int DefaultFrameRateIndex() const override { return config.defaultFrameRateIndex; }
    void SetFrameRateIndex(int index) override;
    void SetTargetFrameRate(int framesPerSecond) override;
    [[nodiscard]] std::pair<float, float> RenderScaleRange() const override {
        return {config.renderScaleMin, config.renderScaleMax};
    }
    [[nodiscard]] float RenderScale() const override;
    void SetRenderScale(float scale) override;

    bool OpenUrl(std::string_view address) override;
    bool OpenFolder(std::string_view path) override;
    void OpenFirstLink() override { OpenUrl(config.firstLink); }
    void OpenSecondLink() override { OpenUrl(config.secondLink); }
    void OpenStoreLink() override { OpenUrl(config.storeLink); }
    void OpenPersistentDataFolder() override;
    [[nodiscard]] Engine::Task<std::optional<std::string>> OpenFileDialog() override;

    Engine::Task<void> LoadGameScene(int value, std::function<void()> callback) override;
    Engine::Task<void> LoadFirstScene(int value, std::function<void()> callback) override;
    [[nodiscard]] bool IsSceneLoaded() const override;
    [[nodiscard]] float SceneLoadProgress() const override;

protected:
    // The store build logs who is signed in; the plain build has nobody.
    virtual void LogPlatformInfo() {}
    [[nodiscard]] const PlatformConfig& platformConfig() const { return config; }

private:
    struct QuitHandler {
        std::string owner;
        std::function<void()> handler;
    };

    void RunQuitHandlers();
    // The service lives as long as the application, so the flow may hold it across frames.
    Engine::Task<void> ChangeScene(int value, std::function<void()> callback, std::string scene);

    PlatformConfig config;
    IGameSettings* settings;        // the settings service's, which outlives this service
    Engine::SignalBus* bus;         // the application's
    IPlatformLinks* links;          // the boot code's
    ISceneTransitions* transitions; // the screens', or none
    Engine::FeedbackSender* feedback = nullptr;
    std::optional<Engine::AsyncOperation> sceneLoad;
    bool paused = false;
    std::vector<QuitHandler> quitHandlers;
    Engine::EventToken frameRateToken;
    Engine::HookToken engineQuitHandler;
    bool quitHandlersRan = false; // once per run, whichever way the game quits
};

} // namespace Ostrane::Kavi7::App
