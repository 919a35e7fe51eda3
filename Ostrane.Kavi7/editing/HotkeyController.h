#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "Ostrane.Kavi7/app/LoggingServiceBase.h"
#include "engine/core/Ref.h"
#include "engine/di/IInitializable.h"
#include "engine/di/ITickable.h"
#include "engine/di/Inject.h"
#include "engine/scene/Prefab.h"

namespace Engine {
class DiContainer;
class GameObject;
class SignalBus;
} // namespace Engine

namespace Ostrane::Kavi7::App {
class IStatsTracker;
}

namespace Ostrane::Kavi7::Editing {

struct HotkeyConfig {
    bool timeScaleKeys = false;    // 0, 1, 2, 3 and 5 set the time scale
    bool toggleObjectsKey = false; // F2
    bool toggleUiKey = false;      // F3
    bool reservedFlag = false;
    bool forceUnlockKey = false; // M
    bool resetStatsKey = false;  // F7: every statistic and achievement back to zero
    bool unlockAllKey = false;   // N
    // The overlay F1 toggles; F1 does nothing without one.
    std::shared_ptr<const Engine::Prefab> overlayPrefab;
    // Where F11 writes its screenshots; empty: the persistent data folder.
    std::string screenshotFolder;

    // What players get: only keys that cannot lose or unlock anything (the interface toggle). The
    // screenshot key needs no flag.
    [[nodiscard]] static HotkeyConfig Shipping();
    // Every key, for development builds.
    [[nodiscard]] static HotkeyConfig Debug(std::shared_ptr<const Engine::Prefab> overlay = nullptr);
};

// Reads a fixed set of keys every frame: time scale, the debug overlay, object and interface toggles,
// a screenshot, and the debug unlock and reset keys. Every key but the screenshot is enabled by the
// configuration. Main thread, from the container's tick.
class HotkeyController : public App::LoggingServiceBase, public Engine::IInitializable, public Engine::ITickable {
public:
    using Dependencies = Engine::Deps<HotkeyConfig, App::IStatsTracker, Engine::SignalBus, Engine::DiContainer>;
    HotkeyController(HotkeyConfig& config, App::IStatsTracker& stats, Engine::SignalBus& signals,
                     Engine::DiContainer& container);

    void Initialize() override;
    void Tick() override;

    [[nodiscard]] bool ReservedFlag() const { return config->reservedFlag; }
    [[nodiscard]] Engine::GameObject* Overlay() const { return overlay.get(); }

    // The screenshot name for a local time: "Kavi7_2026-12-27_22-05-09.png".
    [[nodiscard]] static std::string ScreenshotName(const std::tm& localTime);
    // Tests replace the clock.
    std::function<std::tm()> localNow;

private:
    void HandleTimeScale();
    void ToggleOverlay();
    void TakeScreenshot();

    HotkeyConfig* config;
    App::IStatsTracker* stats;
    Engine::SignalBus* signals;
    Engine::DiContainer* container;
    Engine::Ref<Engine::GameObject> overlay;
};

} // namespace Ostrane::Kavi7::Editing
