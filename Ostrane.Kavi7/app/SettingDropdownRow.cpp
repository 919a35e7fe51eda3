/*
 * Fills and runs the language window. Start shows the version and picks a frame rate; Bind sets up
 * the language stepper, the confirm button and the optional volume slider. Stepping and confirming
 * both end in SelectChosenLocale, which translates the stepper's index through the locale list
 * stored by Bind.
 */
#include "Ostrane.Kavi7/app/SettingDropdownRow.h"

#include <algorithm>

#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/ILocalisationService.h"
#include "Ostrane.Kavi7/app/SettingsService.h"
#include "Ostrane.Kavi7/screens/ISettingsSlider.h"
#include "Ostrane.Kavi7/ui/IOptionStepper.h"
#include "engine/core/Exceptions.h"
#include "engine/render/Screen.h"
#include "engine/ui/ITextDisplay.h"

namespace Ostrane::Kavi7::App {

namespace {

int ScreenRefreshRate() {
    return Engine::Screen::currentResolution().refreshRate.RoundedHertz();
}

} // namespace

// self is a shared cell holding this window's address. Widget handlers keep the cell and not the
// address, so after the destructor has set it to null they find that out and do nothing.
SettingDropdownRow::SettingDropdownRow(Widgets windowWidgets, Services used, std::function<int()> displayRate)
    : widgets(windowWidgets), services(used), refreshRate(std::move(displayRate)),
      self(std::make_shared<SettingDropdownRow*>(this)) {
    // An empty function would throw when Start calls it, so the engine's screen stands in.
    if (!refreshRate) {
        refreshRate = ScreenRefreshRate;
    }
}

SettingDropdownRow::~SettingDropdownRow() {
    *self = nullptr;
}

std::string SettingDropdownRow::VersionText(const std::string& version) {
    std::string shown = version;
    // Only the first plus sign is replaced: "1.4+52" is shown as "Version 1.4 build 52", and a
    // version without one just gets the prefix.
    const std::size_t build = shown.find('+');
    if (build != std::string::npos) {
        shown.replace(build, 1, " build ");
    }
    return VersionPrefix + shown;
}

void SettingDropdownRow::Start() {
    if (widgets.version != nullptr) {
        widgets.version->SetDisplayedText(VersionText(services.application.VersionLabel()));
    }
    const int hertz = refreshRate();
    const auto& rates = services.application.FrameRateOptions();
    // The rate has to match exactly. With options 30, 60 and 144, a 60 Hz display selects index 1
    // and a 75 Hz display falls back to index 0.
    const auto matching = std::find_if(rates.begin(), rates.end(),
                                       [hertz](const FrameRateOption& option) { return option.frameRate == hertz; });
    // With no options there is no valid index, not even 0, so the application's frame rate is left
    // alone.
    if (!rates.empty()) {
        services.application.SetFrameRateIndex(matching == rates.end() ? 0
                                                                       : static_cast<int>(matching - rates.begin()));
    }
}

void SettingDropdownRow::Bind(std::function<void()> confirmed) {
    // Checked before anything is stored or wired, so a failed Bind leaves the window as it was.
    if (widgets.language == nullptr || widgets.confirm == nullptr) {
        throw Engine::ArgumentNullException("The language window needs its language stepper and confirm button.");
    }
    onConfirmed = std::move(confirmed);
    widgets.confirm->SetOnClick([row = self] {
        if (*row != nullptr) {
            (*row)->Confirm();
        }
    });
    // The labels are built in the same order as locales, which is what lets a stepper index select
    // a locale code later.
    locales = services.localisation.GetLocales();
    std::vector<std::string> labels;
    for (const std::string& code : locales) {
        labels.push_back(services.localisation.GetLocalizedString("settings.locale", TextCategory::General, code));
    }
    // -1 stands for no selection when the current locale is not in the list.
    const auto current = std::find(locales.begin(), locales.end(), services.localisation.CurrentLocale());
    widgets.language->Setup(services.localisation.GetLocalizedString("settings.language", TextCategory::General),
                            labels, current == locales.end() ? -1 : static_cast<int>(current - locales.begin()));
    widgets.language->SetValueChanged([row = self](int) {
        if (*row != nullptr) {
            (*row)->SelectChosenLocale();
        }
    });
    // The slider is bound to the music volume setting itself, so Confirm has nothing to do for it.
    if (widgets.volume != nullptr) {
        widgets.volume->Bind(services.localisation.GetLocalizedString("settings.volume.music", TextCategory::General),
                             services.settings.Settings()->BusOneVolume(), 0.f, 1.f);
    }
}

void SettingDropdownRow::Confirm() {
    // The locale is set again even if the stepper was never moved, so the callback runs with the
    // shown choice in force.
    SelectChosenLocale();
    if (onConfirmed) {
        onConfirmed();
    }
}

// A stepper left at no option (the current locale is not offered) keeps the locale as it is.
void SettingDropdownRow::SelectChosenLocale() {
    const int index = widgets.language != nullptr ? widgets.language->Index() : -1;
    if (index >= 0 && index < static_cast<int>(locales.size())) {
        services.localisation.SetLocale(locales[static_cast<std::size_t>(index)]);
    }
}

} // namespace Ostrane::Kavi7::App
