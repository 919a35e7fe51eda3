#pragma once

#include <functional>
#include <memory>

#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/LoggingServiceBase.h"
#include "engine/platform/FullScreenMode.h"
#include "engine/platform/Resolution.h"

namespace Ostrane::Kavi7::App {

class IApplicationService;
class IAudioCuePlayer;
class IWindowService;
class ILocalisationService;

// The display choices the settings menu collects.
struct DisplayChoice {
    Engine::Resolution resolution;
    Engine::FullScreenMode mode = Engine::FullScreenMode::Windowed;
    int scaleIndex = 0;
    int frameRateIndex = 0;
    float renderScale = 1.f;
};

// Owns the game's settings and applies the display settings, which the player confirms within a
// countdown or gets back. Main thread only.
class SettingsService : public LoggingServiceBase {
public:
    static constexpr float ConfirmSeconds = 5.f;
    static constexpr std::string_view ConfirmCue = "ui_confirm";

    SettingsService(IWindowService& windows, IAudioCuePlayer& cues);
    // The application service needs the settings to exist first, so it is connected after Initialize.
    void Connect(IApplicationService& application, ILocalisationService* localisation);

    // Creates the settings; every missing key gets its default now.
    void Initialize();
    // Nothing before Initialize.
    [[nodiscard]] IGameSettings* Settings() const { return settings.get(); }

    // Shows the choice at once and asks the player to keep it. Keep stores the interface scale and the
    // frame rate; revert (the button, the countdown or the close button) brings back the render scale,
    // resolution, full-screen mode, interface scale and frame rate from before this apply. Each dialog
    // reverts to its own apply's state.
    void ApplyDisplaySettings(const DisplayChoice& choice, std::function<void()> revert, std::function<void()> keep);

private:
    struct Request;
    void Keep(const std::shared_ptr<Request>& request);
    void Revert(const std::shared_ptr<Request>& request);
    [[nodiscard]] std::string Text(std::string_view key, std::string_view fallback) const;

    IWindowService* windows; // outlive the service
    IAudioCuePlayer* cues;
    IApplicationService* application = nullptr;
    ILocalisationService* localisation = nullptr;
    std::unique_ptr<GameSettings> settings;
};

} // namespace Ostrane::Kavi7::App
