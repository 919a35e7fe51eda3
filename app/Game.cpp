#include "app/Game.h"

#include <atomic>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "Ostrane.Kavi7/app/GameInstaller.h"
#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/audio/SoundtrackService.h"
#include "app/InputLog.h"
#include "app/LaunchSettings.h"
#include "app/UiTestCanvas.h"
#include "assets/Prefabs/AudioContent.h"
#include "assets/Prefabs/GameScene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/di/ProjectContext.h"
#include "engine/input/Cursor.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/SceneManager.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/runtime/CoroutineScheduler.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/WorkerPool.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/ui/UISystem.h"

namespace Kavi7App {

namespace fs = std::filesystem;
using namespace Engine;

namespace {

constexpr float ClearColour[4] = {0.09f, 0.11f, 0.14f, 1.0f};

std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) {
    interrupted.store(true);
}

// Ctrl+C or a terminate signal quits like the close button, so quit handlers still run (SDL does the
// same for a window; this covers runs without one).
HookToken QuitOnInterrupt() {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    return FrameLoop::AddHook(FramePhase::PollInput, [] {
        if (interrupted.exchange(false)) {
            Application::Quit();
        }
    });
}

// The log of this run goes to kavi7.log in the data folder; the previous run's is kept as
// kavi7-prev.log.
void OpenLogFile() {
    const fs::path folder = Application::persistentDataPath();
    std::error_code ignored;
    fs::rename(folder / "kavi7.log", folder / "kavi7-prev.log", ignored);
    if (!Debug::SetLogFile((folder / "kavi7.log").string())) {
        Debug::LogWarning("Cannot open the log file in " + folder.string() + "; logging to stderr only");
    }
}

std::unique_ptr<Window> OpenWindow(bool headless) {
    WindowOptions options;
    options.hidden = headless;
    options.offscreen = headless;
    try {
        return Window::Create(options);
    } catch (const std::exception& error) {
        if (!headless) {
            throw;
        }
        Debug::LogWarning(std::string("No offscreen window, running without rendering: ") + error.what());
        return nullptr;
    }
}

// Hooks the window's events into the frame. The close button asks for a quit through
// Application::Quit like any other quit.
std::vector<HookToken> ConnectWindow(Window& window) {
    std::vector<HookToken> hooks;
    hooks.push_back(FrameLoop::AddHook(FramePhase::PollInput, [&window] {
        window.PollEvents([](const WindowEvent& event) {
            switch (event.type) {
            case WindowEventType::QuitRequested:
                Application::Quit();
                break;
            case WindowEventType::FocusGained:
                Application::NotifyFocusChanged(true);
                break;
            case WindowEventType::FocusLost:
                Application::NotifyFocusChanged(false);
                break;
            case WindowEventType::Resized:
                break;
            }
        });
    }));
    // Where no camera draws, the screen shows a plain colour rather than stale buffer contents.
    hooks.push_back(FrameLoop::AddHook(
        FramePhase::Render,
        [] {
            if (RenderDevice* device = RenderDevice::current()) {
                device->Clear(true, true, ClearColour);
            }
        },
        -1000));
    return hooks;
}

// The materials of the game scene live as long as it shows.
std::optional<Ostrane::Kavi7::Assets::GameScene>& PlayScene() {
    static std::optional<Ostrane::Kavi7::Assets::GameScene> scene;
    return scene;
}

void RegisterScenes(const Ostrane::Kavi7::App::PlatformConfig& platform) {
    // Scene 0 is the game scene itself until the title and loading screens exist.
    SceneManager::RegisterScene(platform.gameScene,
                                [](Scene&) { PlayScene() = Ostrane::Kavi7::Assets::BuildGameScene(); });
}

// Writes the frame that was just drawn once the game is about to quit (the frame limit, the close
// button or Ctrl+C), so the picture is the last frame. `failed` is set when the file could not be
// written (ScreenCapture logged why): asked for on the command line, that makes the run a failure.
HookToken ScreenshotOnQuit(std::string path, std::shared_ptr<bool> failed) {
    return FrameLoop::AddHook(
        FramePhase::EndOfFrame,
        [path = std::move(path), failed = std::move(failed), taken = false]() mutable {
            if (!taken && Application::isQuitPending()) {
                ScreenCapture::CaptureScreenshot(path);
                *failed = ScreenCapture::ProcessPending() == 0;
                taken = true;
            }
        },
        1000);
}

// --play-clip: once the clip has loaded it is scheduled two seconds ahead on the output, on a sample the
// log names, so a recording of the output can be checked against it; the game quits when it ends. The
// lead covers a slow frame (software GL on a busy machine): a start the mixer learns of too late would
// begin at once, later than logged.
HookToken PlayClipOnce(const std::string& path) {
    return FrameLoop::AddHook(
        FramePhase::Update, [clip = AudioClip::FromFile(path), source = Ref<AudioSource>(), started = false]() mutable {
            if (clip->loadState() == AudioDataLoadState::Failed) {
                Application::Quit(); // the failure was logged with the file's name
            } else if (!started && clip->loadState() == AudioDataLoadState::Loaded) {
                AudioSource* player = GameObject::Create("Clip player")->AddComponent<AudioSource>();
                player->SetClip(clip);
                const double start = AudioSettings::dspTime() + 2.0;
                const long long sample = std::llround(start * AudioSettings::outputSampleRate());
                player->PlayScheduled(static_cast<double>(sample) / AudioSettings::outputSampleRate());
                Debug::Log("Playing " + clip->path() + " from output sample " + std::to_string(sample));
                source = Ref<AudioSource>(player);
                started = true;
            } else if (started && (!source || !source->isPlaying())) {
                Application::Quit();
            }
        });
}

// A folder given on the command line must be usable; only the default one may fall back.
bool CreateDataFolder(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    if (error || !fs::is_directory(path, error)) {
        Debug::LogError("kavi7: Cannot create the data folder " + path +
                        " given with --data-dir: " + (error ? error.message() : std::string("not a folder")));
        return false;
    }
    return true;
}

// Scenes go the normal way (OnDisable, OnDestroy) while the application's services they use still
// exist; their containers go with them.
void UnloadScenes() {
    for (Scene* scene : SceneRegistry::LoadedScenes()) {
        SceneRegistry::UnloadScene(*scene);
    }
    Lifecycle::FlushDestroys();
}

// What is left after the services, the persistent objects, goes silently.
void ShutDown() {
    AudioSettings::Shutdown();
    CoroutineScheduler::Main().Clear();
    WorkerPool::Shutdown();
    MainThread::Drain();
    MainThread::Clear();
    Lifecycle::ResetAll();
    PlayScene().reset();
}

} // namespace

int RunGame(const LaunchOptions& options) {
    if (!options.dataDir.empty()) {
        if (!CreateDataFolder(options.dataDir)) {
            return 1;
        }
        Application::SetPersistentDataPath(options.dataDir);
    }
    if (!options.assetsDir.empty()) {
        Application::SetDataPath(options.assetsDir);
    }
    OpenLogFile();
    Debug::Log("Kavi7 " + std::string(Application::version()) + " starting");

    int exitCode = 0;
    const auto screenshotFailed = std::make_shared<bool>(false);
    try {
        std::unique_ptr<Window> window = OpenWindow(options.headless);
        const std::unique_ptr<RenderDevice> device =
            RenderDevice::Boot(window ? RenderBackend::OpenGL : RenderBackend::Null);
        std::vector<HookToken> hooks = window ? ConnectWindow(*window) : std::vector<HookToken>{};
        InputHooks input = InputSystem::Install(window.get());
        std::unique_ptr<InputActionAsset> inputLog = options.logInput ? StartInputLog() : nullptr;
        RenderHooks rendering = RenderSystem::Install(window != nullptr);
        hooks.push_back(UISystem::Install());
        if (options.uiTest) {
            BuildUiTestCanvas();
        }
        AudioSettings::Boot(AudioDriver::Device);
        hooks.push_back(QuitOnInterrupt());
        if (options.headless) {
            Application::SetRunInBackground(true); // nobody can focus a window that is not shown
        }
        if (options.frames > 0) {
            hooks.push_back(FrameLoop::AddHook(FramePhase::EndOfFrame, [frames = options.frames] {
                if (Time::frameCount() >= frames) {
                    Application::Quit();
                }
            }));
        }
        if (!options.screenshotPath.empty()) {
            hooks.push_back(ScreenshotOnQuit(options.screenshotPath, screenshotFailed));
        }
        if (!options.playClipPath.empty()) {
            hooks.push_back(PlayClipOnce(options.playClipPath));
        }
        // The application's services live in the project container, from here until the frame loop ends;
        // the sound content outlives them.
        auto audio = std::make_unique<Ostrane::Kavi7::Assets::AudioContent>();
        Ostrane::Kavi7::App::GameConfig config;
        config.soundtrack.hubSettings = Ref<Sonquil::AudioHubSettings>(&audio->hubSettings());
        config.editing = Ostrane::Kavi7::Editing::EditingServicesConfig{};
        const Ostrane::Kavi7::App::PlatformConfig platform = config.platform;
        ProjectContext::RegisterInstaller(std::make_unique<Ostrane::Kavi7::App::GameInstaller>(std::move(config)));
        DiContainer& services = ProjectContext::Instance().container();
        ApplySettings(services.Resolve<Ostrane::Kavi7::App::IGameSettings>(), options.settings);
        RegisterScenes(platform);
        SceneManager::LoadScene(0);
        // Until the title screen exists the game opens with its title theme as the background track and
        // the title chime once. A clip check wants the output to itself.
        if (options.playClipPath.empty()) {
            auto& soundtrack = services.Resolve<Ostrane::Kavi7::Audio::SoundtrackService>();
            soundtrack.SetTrack(&audio->titleTheme());
            soundtrack.PlayOneShot(Ostrane::Kavi7::Assets::AudioContent::TitleChime);
        }
        FrameLoop::Run();
        UnloadScenes();
        ProjectContext::Reset();
        audio.reset();
        inputLog.reset();
        input = {};
        Cursor::Reset();
        hooks.clear();
        rendering = {};
        ShutDown();
        exitCode = *screenshotFailed ? 1 : 0;
    } catch (const std::exception& error) {
        Debug::LogException(error);
        UnloadScenes();
        ProjectContext::Reset();
        AudioSettings::Shutdown();
        exitCode = 1;
    }
    Debug::Log("Kavi7 stopped after " + std::to_string(Time::frameCount()) + " frames");
    Debug::SetLogFile("");
    return exitCode;
}

} // namespace Kavi7App
