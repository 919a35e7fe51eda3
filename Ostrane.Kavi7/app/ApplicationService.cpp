#include "Ostrane.Kavi7/app/ApplicationService.h"

#include <algorithm>
#include <cctype>

#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/app/PlatformLinks.h"
#include "engine/core/Exceptions.h"
#include "engine/loop/Application.h"
#include "engine/loop/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Tasks.h"
#include "engine/signals/SignalBus.h"

namespace Ostrane::Kavi7::App {

ApplicationService::ApplicationService(PlatformConfig platformConfig, IGameSettings& gameSettings,
                                       Engine::SignalBus& signalBus, IPlatformLinks& platformLinks,
                                       ISceneTransitions* sceneTransitions)
    : config(std::move(platformConfig)), settings(&gameSettings), bus(&signalBus), links(&platformLinks),
      transitions(sceneTransitions) {}

ApplicationService::~ApplicationService() {
    if (frameRateToken) {
        settings->FrameRate().Changed().Remove(frameRateToken);
    }
}

void ApplicationService::Initialize() {
    SetLogPrefix("Application", "platform");
    Log("Starting, version " + ApplicationVersion());
    SetTargetFrameRate(settings->FrameRate().Value());
    frameRateToken = settings->FrameRate().Changed().Add([this](int rate) { SetTargetFrameRate(rate); });
    // Writing the stored scale back tells its listeners the value it starts with.
    const float scale = settings->RenderScale().Value();
    settings->RenderScale().SetValue(scale);
    Engine::RenderSystem::SetRenderScale(scale);
    // The close button, Ctrl+C and the frame limit quit through the engine: their quit runs the
    // handlers too, or the player's unsaved work would be lost.
    if (!engineQuitHandler.IsRegistered()) {
        engineQuitHandler = Engine::Application::AddQuittingHandler([this] { RunQuitHandlers(); });
    }
    LogPlatformInfo();
}

void ApplicationService::Quit() {
    RunQuitHandlers();
    Engine::Application::Quit();
}

void ApplicationService::RunQuitHandlers() {
    if (quitHandlersRan) {
        return;
    }
    quitHandlersRan = true;
    // A copy: a handler may add another (which then runs on the next quit, not this one).
    const std::vector<QuitHandler> handlers = quitHandlers;
    for (const QuitHandler& entry : handlers) {
        try {
            entry.handler();
        } catch (const std::exception& error) {
            // One failing handler must not cost the others their save.
            LogError("Quit handler of " + entry.owner + " failed", &error);
        }
    }
}

void ApplicationService::QuitImmediately() {
    quitHandlersRan = true;
    Engine::Application::Quit();
}

void ApplicationService::AddQuitHandler(std::string_view owner, std::function<void()> handler) {
    const bool known = std::any_of(quitHandlers.begin(), quitHandlers.end(),
                                   [owner](const QuitHandler& entry) { return entry.owner == owner; });
    if (known || !handler) {
        return;
    }
    quitHandlers.push_back({std::string(owner), std::move(handler)});
}

std::string ApplicationService::ApplicationVersion() const {
    return std::string(Engine::Application::version());
}

std::string ApplicationService::ShortVersion() const {
    // Three dot-separated groups of digits at the start ("1.4.2" of "1.4.2-beta+77").
    const std::string version = ApplicationVersion();
    size_t at = 0;
    for (int group = 0; group < 3; ++group) {
        const size_t start = at;
        while (at < version.size() && std::isdigit(static_cast<unsigned char>(version[at])) != 0) {
            ++at;
        }
        if (at == start || (group < 2 && (at >= version.size() || version[at] != '.'))) {
            return version;
        }
        if (group < 2) {
            ++at;
        }
    }
    return version.substr(0, at);
}

Engine::SystemLanguage ApplicationService::SystemLanguage() const {
    return Engine::Application::systemLanguage();
}

void ApplicationService::SetPaused(bool value) {
    if (value == paused) {
        return;
    }
    paused = value;
    bus->TryFire(PausedChangedSignal{value});
}

void ApplicationService::SetFrameRateIndex(int index) {
    if (index < 0 || index >= static_cast<int>(config.frameRateOptions.size())) {
        throw Engine::IndexOutOfRangeException("Frame-rate option " + std::to_string(index) +
                                               " is outside the list of " +
                                               std::to_string(config.frameRateOptions.size()) + " options");
    }
    SetTargetFrameRate(config.frameRateOptions[static_cast<size_t>(index)].frameRate);
}

void ApplicationService::SetTargetFrameRate(int framesPerSecond) {
    Log("Target frame rate " + std::to_string(framesPerSecond));
    Engine::Application::SetTargetFrameRate(framesPerSecond);
}

float ApplicationService::RenderScale() const {
    return Engine::RenderSystem::renderScale();
}

void ApplicationService::SetRenderScale(float scale) {
    settings->RenderScale().SetValue(scale);
    Engine::RenderSystem::SetRenderScale(scale);
}

bool ApplicationService::OpenUrl(std::string_view address) {
    // Addresses come from content (item lists, link text): only web pages go to the desktop.
    if (!IsWebAddress(address)) {
        LogWarning("Not opening '" + std::string(address) + "': only http and https addresses are opened");
        return false;
    }
    return links->OpenUrl(address);
}

bool ApplicationService::OpenFolder(std::string_view path) {
    return links->OpenFolder(path);
}

void ApplicationService::OpenPersistentDataFolder() {
    OpenFolder(Engine::Application::persistentDataPath());
}

std::optional<std::string> ApplicationService::OpenFileDialog() {
    return links->OpenImageFile();
}

Engine::Task<void> ApplicationService::LoadGameScene(int value, std::function<void()> callback) {
    return ChangeScene(value, std::move(callback), config.gameScene);
}

Engine::Task<void> ApplicationService::LoadFirstScene(int value, std::function<void()> callback) {
    return ChangeScene(value, std::move(callback), {});
}

bool ApplicationService::IsSceneLoaded() const {
    return !sceneLoad || sceneLoad->isDone();
}

float ApplicationService::SceneLoadProgress() const {
    return sceneLoad ? sceneLoad->progress() : 1.f;
}

Engine::Task<void> ApplicationService::ChangeScene(int value, std::function<void()> callback, std::string scene) {
    if (transitions != nullptr) {
        co_await transitions->OpenTransitionAsync(value, true);
    }
    if (callback) {
        callback();
    }
    if (transitions != nullptr) {
        transitions->PrepareSceneChange();
    }
    bool started = true;
    try {
        sceneLoad =
            scene.empty() ? Engine::SceneManager::LoadSceneAsync(0) : Engine::SceneManager::LoadSceneAsync(scene);
    } catch (const Engine::Exception& error) {
        // Left covered, the game would look frozen: uncover it on the scene it is still in.
        LogError("The scene " + (scene.empty() ? std::string("0") : scene) + " cannot be loaded", &error);
        started = false;
    }
    if (!started) {
        if (transitions != nullptr) {
            co_await transitions->CloseTransitionAsync();
        }
        co_return;
    }
    while (!sceneLoad->isDone()) {
        co_await Engine::DelayFrame(1);
    }
    co_await Engine::DelayFrame(10);
    if (transitions != nullptr) {
        co_await transitions->CloseTransitionAsync();
    }
}

} // namespace Ostrane::Kavi7::App
