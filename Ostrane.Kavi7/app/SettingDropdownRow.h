#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class ITextDisplay;
}

namespace Ostrane::Kavi7::Ui {
class IMenuButton;
class IOptionStepper;
} // namespace Ostrane::Kavi7::Ui

namespace Ostrane::Kavi7::Screens {
class ISettingsSlider;
}

namespace Ostrane::Kavi7::App {

class IApplicationService;
class ILocalisationService;
class SettingsService;

// The language window shown before the first session: the player picks the locale (each step shows
// it at once) and, when the window has one, sets the music volume, then confirms. Main thread only;
// the widgets and services outlive the window.
class SettingDropdownRow {
public:
    static constexpr const char* VersionPrefix = "Version ";

    struct Widgets {
        Ui::IOptionStepper* language = nullptr;
        Ui::IMenuButton* confirm = nullptr;
        Screens::ISettingsSlider* volume = nullptr; // optional
        Engine::ITextDisplay* version = nullptr;    // optional
    };
    struct Services {
        SettingsService& settings;
        ILocalisationService& localisation;
        IApplicationService& application;
    };

    // `refreshRate` answers the display's refresh rate in whole hertz; the engine's screen unless a test
    // gives its own.
    SettingDropdownRow(Widgets widgets, Services services, std::function<int()> refreshRate = {});
    ~SettingDropdownRow();
    SettingDropdownRow(const SettingDropdownRow&) = delete;
    SettingDropdownRow& operator=(const SettingDropdownRow&) = delete;

    // Shows the version and runs the frame-rate option of the display's refresh rate (the first option
    // when none has it), as the window opens.
    void Start();
    // Fills the window; `confirmed` runs after Confirm. Throws Engine::ArgumentNullException without a
    // language stepper or confirm button.
    void Bind(std::function<void()> confirmed);
    // Selects the chosen locale and runs the callback given to Bind.
    void Confirm();

    // The version as the window shows it: the prefix, then the application's version with its build
    // separator spelled out.
    [[nodiscard]] static std::string VersionText(const std::string& version);

private:
    void SelectChosenLocale();

    Widgets widgets;
    Services services;
    std::function<int()> refreshRate;
    std::function<void()> onConfirmed;
    std::vector<std::string> locales; // behind the stepper's indices, as last filled
    // Cleared when the window goes, so a widget that outlives it does not call into it.
    std::shared_ptr<SettingDropdownRow*> self;
};

} // namespace Ostrane::Kavi7::App
