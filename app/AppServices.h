#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
class SignalBus;
}

namespace Ostrane::Kavi7::App {
class ApplicationService;
class LocalisationService;
class EngineLocalePackage;
class PlayStatistics;
class ProfileStore;
class SettingsService;
} // namespace Ostrane::Kavi7::App

namespace Ostrane::Kavi7::Assets {
class AudioContent;
}

namespace Ostrane::Kavi7::Audio {
class SoundtrackService;
}

namespace Kavi7App {

class StandInWindows;
class DesktopLinks;

// The application-wide services of one run, built in the order they depend on each other: soundtrack
// (started once the settings exist), settings, platform, localisation, profile, statistics. Destroyed in
// reverse.
class AppServices {
public:
    AppServices();
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // Writes the named settings; throws Engine::ArgumentException for an unknown name or a bad value.
    void ApplySettings(const std::vector<std::pair<std::string, std::string>>& settings);

    // The title's sound: the title theme as the background track and the title chime once.
    void StartTitleSound();

private:
    std::unique_ptr<Engine::SignalBus> bus;
    std::unique_ptr<StandInWindows> windows;
    std::unique_ptr<DesktopLinks> links;
    std::unique_ptr<Ostrane::Kavi7::Assets::AudioContent> audio;
    std::unique_ptr<Ostrane::Kavi7::Audio::SoundtrackService> soundtrack;
    std::unique_ptr<Ostrane::Kavi7::App::EngineLocalePackage> locales;
    std::unique_ptr<Ostrane::Kavi7::App::SettingsService> settings;
    std::unique_ptr<Ostrane::Kavi7::App::ApplicationService> application;
    std::unique_ptr<Ostrane::Kavi7::App::LocalisationService> localisation;
    std::unique_ptr<Ostrane::Kavi7::App::ProfileStore> profile;
    std::unique_ptr<Ostrane::Kavi7::App::PlayStatistics> statistics;
};

} // namespace Kavi7App
