#pragma once

#include "Ostrane.Kavi7/app/ApplicationService.h"
#include "engine/di/ITickable.h"

namespace Engine {
class IStoreClient;
}

namespace Ostrane::Kavi7::App {

// The store build's platform service: the player's identity and the screenshot library come from the
// store client, whose callbacks it pumps once per frame. Without a running store the identity is empty
// (saves then lie where the plain build keeps them) and each call warns.
class SteamApplicationService final : public ApplicationService, public Engine::ITickable {
public:
    SteamApplicationService(PlatformConfig config, IGameSettings& settings, Engine::SignalBus& bus,
                            IPlatformLinks& links, Engine::IStoreClient& store);

    // Read on every call: the store may come up or go away during the run.
    [[nodiscard]] std::string UserId() override;
    [[nodiscard]] std::string PlayerName() override;
    void OnScreenshotTaken(const std::string& path, int width, int height, bool tagPlayer) override;

    void Tick() override;

protected:
    void LogPlatformInfo() override;

private:
    Engine::IStoreClient* store; // the engine's client, which outlives the service
};

} // namespace Ostrane::Kavi7::App
