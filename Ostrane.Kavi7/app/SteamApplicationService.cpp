/*
 * Answers identity and screenshot requests from the store client, and falls back to an empty
 * string or no action when the client is not initialised. The other platform work stays with the
 * ApplicationService base. Tick has to keep running for the client's callbacks to be delivered.
 */
#include "Ostrane.Kavi7/app/SteamApplicationService.h"

#include "engine/store/StoreClient.h"

namespace Ostrane::Kavi7::App {

SteamApplicationService::SteamApplicationService(PlatformConfig config, IGameSettings& settings, Engine::SignalBus& bus,
                                                 IPlatformLinks& links, Engine::IStoreClient& client)
    : ApplicationService(std::move(config), settings, bus, links), store(&client) {}

std::string SteamApplicationService::UserId() {
    if (!store->IsInitialized()) {
        LogWarning("The store is not running; no user id");
        return {};
    }
    return std::to_string(store->UserId());
}

std::string SteamApplicationService::PlayerName() {
    if (!store->IsInitialized()) {
        LogWarning("The store is not running; no player name");
        return {};
    }
    return store->PersonaName();
}

void SteamApplicationService::OnScreenshotTaken(const std::string& path, int width, int height, bool tagPlayer) {
    if (!store->IsInitialized()) {
        LogWarning("The store is not running; the screenshot is not added to its library");
        return;
    }
    const Engine::ScreenshotHandle handle = store->AddScreenshotToLibrary(path, {}, width, height);
    // A refused screenshot has no usable handle, so the method leaves before tagging.
    if (handle == Engine::InvalidScreenshotHandle) {
        LogWarning("The store did not take the screenshot " + path);
        return;
    }
    if (tagPlayer) {
        store->TagUser(handle, store->UserId());
    }
}

void SteamApplicationService::Tick() {
    store->RunCallbacks();
}

// Goes through both getters, so without a running store it logs two warnings and then a line with
// an empty id and name.
void SteamApplicationService::LogPlatformInfo() {
    Log("Store user " + UserId() + " (" + PlayerName() + ")");
}

} // namespace Ostrane::Kavi7::App
