#pragma once

#include <optional>

#include "Ostrane.Kavi7/app/ApplicationService.h"
#include "Ostrane.Kavi7/app/LocalisationService.h"
#include "Ostrane.Kavi7/app/SaveConfig.h"
#include "Ostrane.Kavi7/audio/SoundtrackService.h"
#include "Ostrane.Kavi7/editing/EditingServicesInstaller.h"
#include "engine/di/Installer.h"

namespace Ostrane::Kavi7::App {

// The configuration of every application-wide service, in one place.
struct GameConfig {
    PlatformConfig platform;
    SaveConfig saves;
    LocalisationConfig localisation;
    // The audio hub's settings; without them the soundtrack logs and stays silent.
    Audio::SoundtrackServiceConfig soundtrack;
    // The pointer stack and the hotkeys, with the game's input actions read from the resources. The
    // game sets it; without it there is no pointer stack (the services' own tests need none).
    std::optional<Editing::EditingServicesConfig> editing;
};

// The application-wide bindings: the signal bus with every application signal, the tween engine, and
// each service as a single object created at start. The order of the service bindings is the order of
// their Initialize calls (the settings first, the statistics last); the settings are created and started
// as soon as the first service needs them, since the platform service reads them when it is made.
class GameInstaller final : public Engine::Installer {
public:
    explicit GameInstaller(GameConfig config = {}) : config(std::move(config)) {}
    void InstallBindings(Engine::DiContainer& container) override;

private:
    void InstallFirstUseSignals(Engine::DiContainer& container);
    static void InitTweens();
    void InstallServices(Engine::DiContainer& container);
    void InstallPlatform(Engine::DiContainer& container);
    static void InstallUi(Engine::DiContainer& container);
    void InstallSoundtrack(Engine::DiContainer& container);
    void InstallSaves(Engine::DiContainer& container);
    void InstallLocalisation(Engine::DiContainer& container);

    GameConfig config;
};

} // namespace Ostrane::Kavi7::App
