/*
 * Connects the game to the engine's application layer: start-up settings, quitting, pausing, frame
 * rate, links, scene changes and feedback reports. Initialize applies the stored settings and
 * hooks into the engine's quit, so that Quit and an engine-side quit both end in the same run-once
 * list of handlers. Scene changes are coroutines that cover the screen, start the load, wait for
 * it and uncover again. State changes and feedback results go out as signals on the bus. The
 * collaborators are held as plain pointers and have to outlive the service.
 */
#include "Ostrane.Kavi7/app/ApplicationService.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <utility>

#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/app/PlatformLinks.h"
#include "engine/core/Exceptions.h"
#include "engine/loop/Application.h"
#include "engine/loop/SceneManager.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Tasks.h"
#include "engine/services/FeedbackSender.h"
#include "engine/signals/SignalBus.h"

namespace Ostrane::Kavi7::App {

ApplicationService::ApplicationService(PlatformConfig platformConfig, IGameSettings& gameSettings,
                                       Engine::SignalBus& signalBus, IPlatformLinks& platformLinks,
                                       ISceneTransitions* sceneTransitions)
    : config(std::move(platformConfig)), settings(&gameSettings), bus(&signalBus), links(&platformLinks),
      transitions(sceneTransitions) {}

ApplicationService::~ApplicationService() {
    // The listener captures this service, and the settings live longer: left registered, it would
    // be called on a destroyed object.
    if (frameRateToken) {
        settings->FrameRate().Changed().Remove(frameRateToken);
    }
}

void ApplicationService::Initialize() {
    SetLogPrefix("Application", "platform");
    Log("Starting, version " + ApplicationVersion());
    // Applies the stored rate directly; the listener added next takes care of later changes.
    SetTargetFrameRate(settings->FrameRate().Value());
    frameRateToken = settings->FrameRate().Changed().Add([this](int rate) { SetTargetFrameRate(rate); });
    // Writing the stored scale back tells its listeners the value it starts with.
    const float scale = settings->RenderScale().Value();
    settings->RenderScale().SetValue(scale);
    Engine::RenderSystem::SetRenderScale(scale);
    // The close button, Ctrl+C and the frame limit quit through the engine: their quit runs the
    // handlers too, or the player's unsaved work would be lost.
    if (!engineQuitHandler.IsRegistered()) {
        // The check above keeps a repeated Initialize from registering this handler twice.
        engineQuitHandler = Engine::Application::AddQuittingHandler([this] { RunQuitHandlers(); });
    }
    LogPlatformInfo();
}

void ApplicationService::Quit() {
    // The handlers run before the engine is told to quit. If the engine then calls its quitting
    // handler, the flag in RunQuitHandlers makes that second call do nothing.
    RunQuitHandlers();
    Engine::Application::Quit();
}

void ApplicationService::RunQuitHandlers() {
    if (quitHandlersRan) {
        return;
    }
    // Set before the handlers run, so a handler that itself calls Quit does not start the list
    // again.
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
    // Marks the handlers as done without running them, so the engine's quitting handler skips them
    // as well.
    quitHandlersRan = true;
    Engine::Application::Quit();
}

void ApplicationService::AddQuitHandler(std::string_view owner, std::function<void()> handler) {
    // The owner's name is the key: the first handler registered under it stays and later ones are
    // dropped. Empty functions are refused too, since calling one would throw.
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
        // The cast matters: isdigit is undefined for negative char values, which non-ASCII bytes
        // can be.
        while (at < version.size() && std::isdigit(static_cast<unsigned char>(version[at])) != 0) {
            ++at;
        }
        // A group without digits, or one of the first two without a dot behind it, means there is
        // no three-part version. "1.4" fails at its second group, where the text ends, and comes
        // back whole.
        if (at == start || (group < 2 && (at >= version.size() || version[at] != '.'))) {
            return version;
        }
        if (group < 2) {
            ++at;
        }
    }
    // No dot is skipped after the third group, so for "1.4.2-beta+77" the position is 5 and the
    // result is "1.4.2".
    return version.substr(0, at);
}

Engine::SystemLanguage ApplicationService::SystemLanguage() const {
    return Engine::Application::systemLanguage();
}

void ApplicationService::SetPaused(bool value) {
    if (value == paused) {
        return;
    }
    // Stored before the signal goes out, so a listener that asks IsPaused already gets the new
    // value.
    paused = value;
    bus->TryFire(PausedChangedSignal{value});
}

void ApplicationService::SetFrameRateIndex(int index) {
    if (index < 0 || index >= static_cast<int>(config.frameRateOptions.size())) {
        throw Engine::IndexOutOfRangeException("Frame-rate option " + std::to_string(index) +
                                               " is outside the list of " +
                                               std::to_string(config.frameRateOptions.size()) + " options");
    }
    // With the default options, index 2 selects 120. The rate goes straight to the engine and is
    // not written to the settings here.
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
    // Setting and engine are both written because, unlike the frame rate, this service does not
    // listen to the render-scale setting.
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

Engine::Task<std::optional<std::string>> ApplicationService::OpenFileDialog() {
    return links->OpenImageFile();
}

Engine::Task<void> ApplicationService::LoadGameScene(int value, std::function<void()> callback) {
    return ChangeScene(value, std::move(callback), config.gameScene);
}

Engine::Task<void> ApplicationService::LoadFirstScene(int value, std::function<void()> callback) {
    // An empty name makes ChangeScene load the scene with index 0.
    return ChangeScene(value, std::move(callback), {});
}

bool ApplicationService::IsSceneLoaded() const {
    // Before the first load there is nothing to wait for, which counts as loaded;
    // SceneLoadProgress reports 1 in that case.
    return !sceneLoad || sceneLoad->isDone();
}

float ApplicationService::SceneLoadProgress() const {
    return sceneLoad ? sceneLoad->progress() : 1.f;
}

// The callback and scene name are taken by value, so the coroutine owns them across its
// suspensions. The number is only passed on to the opening transition.
Engine::Task<void> ApplicationService::ChangeScene(int value, std::function<void()> callback, std::string scene) {
    if (transitions != nullptr) {
        co_await transitions->OpenTransitionAsync(value, true);
    }
    if (callback) {
        // Runs once the opening transition has finished and before the load starts, so the current
        // scene is still there.
        callback();
    }
    if (transitions != nullptr) {
        transitions->PrepareSceneChange();
    }
    // A co_await is not allowed inside a catch block, so the failure is noted here and the cover
    // is closed after it.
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
    // Ten more frames pass after the load is done, so the task finishes later than IsSceneLoaded
    // turns true, with or without transitions.
    co_await Engine::DelayFrame(10);
    if (transitions != nullptr) {
        co_await transitions->CloseTransitionAsync();
    }
}

namespace {

// The system as a feedback report shows it; what Linux does not tell without the graphics driver is
// reported as such.
std::vector<std::pair<std::string, std::string>> SystemLines() {
    std::vector<std::pair<std::string, std::string>> lines;
    utsname system{};
    lines.emplace_back("Operating system",
                       ::uname(&system) == 0 ? std::string(system.sysname) + " " + system.release + " " + system.machine
                                             : std::string("unknown"));
    std::string processor = "unknown";
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        // The line reads like "model name : X"; skipping two characters from the colon drops it
        // and the space. The first match is enough, as the entry repeats for each logical
        // processor. Where the system writes no such line, "unknown" stays.
        if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos) {
            processor = line.substr(line.find(':') + 2);
            break;
        }
    }
    lines.emplace_back("Processor", processor);
    // The struct keyword is required, because the function of the same name hides the type.
    struct sysinfo memory {};
    // totalram counts units of mem_unit bytes and is widened before multiplying: 4194304 units of
    // 4096 bytes give 16384 MB.
    lines.emplace_back(
        "Memory",
        ::sysinfo(&memory) == 0
            ? std::to_string(static_cast<unsigned long long>(memory.totalram) * memory.mem_unit / (1024 * 1024)) + " MB"
            : std::string("unknown"));
    const bool drawing = Engine::RenderDevice::current() != nullptr;
    lines.emplace_back("Graphics device type", drawing ? "OpenGL" : "none");
    lines.emplace_back("Graphics device", "not reported");
    lines.emplace_back("Graphics memory", "not reported");
    lines.emplace_back("Graphics vendor", "not reported");
    return lines;
}

} // namespace

// Adds the system and settings sections to the caller's report and sends it. Without a sender it
// returns with no signal, so callers should check FeedbackAvailable first.
void ApplicationService::SendFeedbackReport(Engine::FeedbackReport report) {
    if (feedback == nullptr) {
        return;
    }
    Engine::FeedbackSection& system = report.GetSection("System", 101);
    for (const auto& [label, value] : SystemLines()) {
        system.AddLine(label + ": " + value);
    }
    Engine::FeedbackSection& shown = report.GetSection("Settings", 102);
    shown.AddLine("Quality: default");
    shown.AddLine("Screen: " + std::to_string(Engine::Screen::width()) + " x " +
                  std::to_string(Engine::Screen::height()));
    shown.AddLine(std::string("Full screen: ") + (Engine::Screen::fullScreen() ? "yes" : "no"));
    shown.AddLine("Version: " + ApplicationVersion());
    // Fired before Send, so the "started" signal precedes the result even if the sender calls back
    // at once.
    bus->Fire(MessageSignal{1, {}});
    Engine::SignalBus* signals = bus; // the application's, which outlives every send
    // The callbacks log through this service, so it has to live until the send has ended.
    const LoggingServiceBase* logger = this;
    feedback->Send(
        std::move(report),
        [signals, logger](const std::string& message) {
            logger->Log(message);
            signals->Fire(MessageSignal{0, "feedback.sent"});
        },
        [signals, logger](const std::string& message, const std::string& error) {
            // The error detail goes to the log only; the signal carries just the message.
            logger->LogError(message + ": " + error);
            signals->Fire(MessageSignal{2, message});
        });
}

} // namespace Ostrane::Kavi7::App
