#pragma once

#include <memory>
#include <optional>

#include "Ostrane.Kavi7/app/GameSessionFlow.h"
#include "Ostrane.Kavi7/city/OfferDefinition.h"
#include "Ostrane.Kavi7/city/PropScatterer.h"
#include "Ostrane.Kavi7/ui/UiPalette.h"
#include "engine/di/Installer.h"
#include "engine/services/FeedbackReport.h"

namespace Engine {
class Volume;
}

namespace Ostrane::Kavi7::App {

// The main scene: the global post-processing volume, whose (fresh, empty) profile the scene's look
// presets and visual settings fill. A volume per load of the scene, gone with it.
class MainSceneInstaller final : public Engine::Installer {
public:
    static constexpr float VolumePriority = 99.f;
    static constexpr std::string_view VolumeName = "Global Volume";

    void InstallBindings(Engine::DiContainer& container) override;
    // Valid while the scene lives.
    [[nodiscard]] Engine::Volume* volume() const { return created.get(); }

private:
    Engine::Ref<Engine::Volume> created;
};

// The game scene: the session's settings, the session flow on the scene's root object, the look presets
// (a stand-in unless the scene binds its own first), and the editing history with its command
// factories. The world, toolbar and window stack it drives are bound by their own installers.
class GameSceneInstaller final : public Engine::Installer {
public:
    explicit GameSceneInstaller(SessionFlowSettings settings) : settings(std::move(settings)) {}
    void InstallBindings(Engine::DiContainer& container) override;

private:
    SessionFlowSettings settings;
};

// The toolbar's own palette, used only when the application has none bound.
class ToolbarInstaller final : public Engine::Installer {
public:
    explicit ToolbarInstaller(Ui::UiPalette palette) : palette(palette) {}
    void InstallBindings(Engine::DiContainer& container) override;

private:
    Ui::UiPalette palette;
};

// The feedback form's report: an empty one, kept by the installer, when feedback can be sent at all.
class FeedbackInstaller final : public Engine::Installer {
public:
    void InstallBindings(Engine::DiContainer& container) override;
    [[nodiscard]] Engine::FeedbackReport* report() const { return kept.get(); }

private:
    std::unique_ptr<Engine::FeedbackReport> kept;
};

// The offers of special buildings as the city grows: the offer picker on an object of its own under the
// scene's root, following the world grid, asking through the window service, hiding the toolbar while it
// asks and sending its short messages on the signal bus. An accepted offer goes to the interaction
// controller's placement; the picker's pause opens the session's pause menu.
class OfferInstaller final : public Engine::Installer {
public:
    static constexpr std::string_view ObjectName = "Offers";

    explicit OfferInstaller(City::OfferSettings settings) : settings(std::move(settings)) {}
    void InstallBindings(Engine::DiContainer& container) override;

private:
    City::OfferSettings settings;
};

// The scenery scattered around the map when a session starts (the session flow starts it).
class PropInstaller final : public Engine::Installer {
public:
    explicit PropInstaller(City::PropScatterSettings settings) : settings(std::move(settings)) {}
    void InstallBindings(Engine::DiContainer& container) override;

private:
    City::PropScatterSettings settings;
};

// The short message popups: a toast text shows a popup, the start of photo playback clears them. The
// popup host is the scene's own when one is bound, else a stand-in that logs; each signal finds the host
// in the scene's container when it fires.
class NotificationInstaller final : public Engine::Installer {
public:
    void InstallBindings(Engine::DiContainer& container) override;
};

} // namespace Ostrane::Kavi7::App
