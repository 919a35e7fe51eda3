/*
 * Polls the keyboard once per tick and turns fresh key presses into signals, time scale changes, a
 * statistics reset, an overlay toggle or a screenshot. Tick tests a key's setting before the key
 * itself, then either acts directly or fires a signal and leaves the effect to its listeners. The
 * configuration is held by pointer, so a flag changed at run time counts from the next tick. The
 * overlay reference is what one key press leaves behind for a later one.
 */
#include "Ostrane.Kavi7/editing/HotkeyController.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <utility>

#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/CatalogKeySignal.h"
#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/app/IStatsTracker.h"
#include "engine/di/DiContainer.h"
#include "engine/input/Keyboard.h"
#include "engine/loop/Application.h"
#include "engine/render/ScreenCapture.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/signals/SignalBus.h"

namespace Ostrane::Kavi7::Editing {

namespace {

// True just in the frame the key goes down, so a held key acts once instead of flipping a toggle
// on each tick.
bool Pressed(Engine::Key key) {
    return Engine::Keyboard::current()[key].wasPressedThisFrame();
}

// The default clock behind localNow. localtime_r fills the caller's own buffer rather than the
// static one that localtime shares.
std::tm CurrentLocalTime() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

HotkeyConfig HotkeyConfig::Shipping() {
    HotkeyConfig config;
    config.toggleUiKey = true;
    return config;
}

// reservedFlag and screenshotFolder keep their defaults, so debug screenshots also land in the
// persistent data folder.
HotkeyConfig HotkeyConfig::Debug(std::shared_ptr<const Engine::Prefab> overlay) {
    HotkeyConfig config;
    config.timeScaleKeys = true;
    config.toggleObjectsKey = true;
    config.toggleUiKey = true;
    config.forceUnlockKey = true;
    config.resetStatsKey = true;
    config.unlockAllKey = true;
    config.overlayPrefab = std::move(overlay);
    return config;
}

// Stores addresses, not copies: the configuration and the three services must outlive the
// controller.
HotkeyController::HotkeyController(HotkeyConfig& config, App::IStatsTracker& stats, Engine::SignalBus& signals,
                                   Engine::DiContainer& container)
    : localNow(CurrentLocalTime), config(&config), stats(&stats), signals(&signals), container(&container) {}

void HotkeyController::Initialize() {
    SetLogPrefix("Hotkeys");
    Log("Hotkeys ready");
}

void HotkeyController::Tick() {
    if (config->timeScaleKeys) {
        HandleTimeScale();
    }
    if (config->overlayPrefab && Pressed(Engine::Key::F1)) {
        ToggleOverlay();
    }
    if (config->toggleObjectsKey && Pressed(Engine::Key::F2)) {
        signals->Fire(App::ToggleObjectsSignal{});
    }
    if (config->toggleUiKey && Pressed(Engine::Key::F3)) {
        signals->Fire(App::ToggleUiSignal{});
    }
    if (Pressed(Engine::Key::F11)) {
        TakeScreenshot();
    }
    if (config->forceUnlockKey && Pressed(Engine::Key::M)) {
        signals->Fire(App::UnlockNowSignal{});
    }
    if (config->resetStatsKey && Pressed(Engine::Key::F7)) {
        LogWarning("Resetting every statistic and achievement");
        stats->ResetStats(true);
    }
    if (config->unlockAllKey && Pressed(Engine::Key::N)) {
        signals->Fire(App::CatalogKeySignal{});
    }
}

void HotkeyController::HandleTimeScale() {
    // All five are tested, so with several pressed at once the last one here wins.
    constexpr std::array<std::pair<Engine::Key, float>, 5> keys{{{Engine::Key::Digit0, 0.0f},
                                                                 {Engine::Key::Digit1, 1.0f},
                                                                 {Engine::Key::Digit2, 2.0f},
                                                                 {Engine::Key::Digit3, 3.0f},
                                                                 {Engine::Key::Digit5, 0.1f}}};
    // The digit is not always the scale: 5 gives 0.1. With 2 and 5 pressed in the same frame the
    // scale becomes 2 and then 0.1, so 0.1 stays.
    for (const auto& [key, scale] : keys) {
        if (Pressed(key)) {
            Engine::Time::SetTimeScale(scale);
        }
    }
}

// The reference is not cleared after Destroy, so the next press creates a new overlay on the
// strength of the reference reading null for a destroyed object.
void HotkeyController::ToggleOverlay() {
    if (Engine::GameObject* existing = overlay.get()) {
        Engine::Destroy(existing);
        return;
    }
    // Dereferences the prefab without a test; Tick calls this method only when one is set.
    overlay = Engine::Ref<Engine::GameObject>(container->InstantiatePrefab(*config->overlayPrefab));
}

// strftime counts months from 0 and years from 1900: tm_year 126 with tm_mon 11 prints 2026-12.
// The name takes 29 characters, well inside the buffer, and its zero-padded fields make names sort
// by time.
std::string HotkeyController::ScreenshotName(const std::tm& localTime) {
    std::array<char, 64> text{};
    const size_t length = std::strftime(text.data(), text.size(), "Kavi7_%Y-%m-%d_%H-%M-%S.png", &localTime);
    return std::string(text.data(), length);
}

void HotkeyController::TakeScreenshot() {
    // Resolved at each capture, so a changed folder setting applies to the next screenshot.
    const std::filesystem::path folder =
        config->screenshotFolder.empty() ? Engine::Application::persistentDataPath() : config->screenshotFolder;
    const std::string path = (folder / ScreenshotName(localNow())).string();
    LogWarning("Screenshot: " + path);
    Engine::ScreenCapture::CaptureScreenshot(path);
}

} // namespace Ostrane::Kavi7::Editing
