#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/FullScreenMode.h"
#include "engine/platform/Resolution.h"

namespace Ostrane::Kavi7::Ui {
class IMenuButton;
class IOptionStepper;
} // namespace Ostrane::Kavi7::Ui

namespace Ostrane::Kavi7::Screens {
class ISettingsSlider;
}

namespace Ostrane::Kavi7::Editing {
class IWindowStack;
}

namespace Ostrane::Kavi7::App {

class GameSessionFlow;
class IApplicationService;
class ILocalisationService;
class ISaveService;
class IWindowService;
class SettingsService;

// The settings pages of the options screen. Audio and gameplay widgets write their setting at once; the
// graphics group (language, resolution, display mode, interface scale, frame rate, render scale) is
// collected and applied together, and the player keeps or reverts it. Keeps no state of its own: every
// fill reads the settings again. Main thread only; every widget and service outlives the menu.
class SettingsMenu {
public:
    struct Widgets {
        Ui::IMenuButton* apply = nullptr;
        Ui::IOptionStepper* language = nullptr;
        Ui::IOptionStepper* resolution = nullptr;
        Ui::IOptionStepper* displayMode = nullptr;
        Ui::IOptionStepper* interfaceScale = nullptr;
        Ui::IOptionStepper* frameRate = nullptr;
        Screens::ISettingsSlider* renderScale = nullptr;
        Screens::ISettingsSlider* generalVolume = nullptr;
        Screens::ISettingsSlider* busOneVolume = nullptr;
        Screens::ISettingsSlider* material = nullptr;
        Screens::ISettingsSlider* cameraSpeed = nullptr;
        Screens::ISettingsSlider* cameraPointerSpeed = nullptr;
        Ui::IOptionStepper* edgeScroll = nullptr;
        Ui::IOptionStepper* pivotMarker = nullptr;
        Ui::IOptionStepper* screenshot = nullptr;
        Ui::IMenuButton* link = nullptr; // optional
        Ui::IMenuButton* reset = nullptr;
    };
    struct Services {
        SettingsService& settings;
        ILocalisationService& localisation;
        IWindowService& windows;
        Editing::IWindowStack& windowStack;
        IApplicationService& application;
        ISaveService& saves;
        // Whether the link button is offered; none hides it.
        std::function<bool()> linkOffered;
        // The running session, which the reset leaves; none before a session started.
        GameSessionFlow* session = nullptr;
    };
    // The display as it is now; the engine's screen unless a test gives its own.
    struct Display {
        std::vector<Engine::Resolution> resolutions;
        Engine::Resolution current;
        Engine::FullScreenMode mode = Engine::FullScreenMode::Windowed;
        int targetFrameRate = 60;
    };

    SettingsMenu(Widgets widgets, Services services, std::function<Display()> display = {});
    ~SettingsMenu();
    SettingsMenu(const SettingsMenu&) = delete;
    SettingsMenu& operator=(const SettingsMenu&) = delete;

    // Fills every page; the options screen calls it whenever it is shown.
    void Refresh();
    [[nodiscard]] bool IsDirty() const;
    void UpdateApplyButton();
    // Applies the graphics group and asks the player to keep it; nothing without a change.
    void Apply();
    // Asks the player to confirm; a confirmed reset deletes every preference and leaves the session.
    void ResetAll();

private:
    void FillGraphics();
    void FillAudioAndGameplay();
    void FillOther();
    void BindBool(Ui::IOptionStepper& stepper, const char* title, bool value, std::function<void(bool)> write);
    [[nodiscard]] std::string Text(std::string_view key) const;

    Widgets widgets;
    Services services;
    std::function<Display()> display;
    // The values behind the steppers' indices, as last filled.
    std::vector<std::string> locales;
    std::vector<Engine::Resolution> resolutions;
    // Cleared when the menu goes, so a dialog that outlives it does not call into it.
    std::shared_ptr<SettingsMenu*> self;
};

} // namespace Ostrane::Kavi7::App
