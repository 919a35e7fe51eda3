/*
 * Fills the settings page and carries out its choices, in two ways. Volumes, camera options and
 * the screenshot preset are bound to their settings or write to them from their handlers.
 * Language, resolution, display mode, interface scale, frame rate and render scale are only held
 * in their widgets until Apply collects them. Refresh fills everything and disables the apply
 * button, UpdateApplyButton enables it once one of the held widgets has changed, and Apply hands
 * the choice to the settings service, which may lead back to Refresh.
 */
#include "Ostrane.Kavi7/app/SettingsMenu.h"

#include <algorithm>

#include "Ostran.Core/extensions/ScreenUtility.h"
#include "Ostrane.Kavi7/app/GameSessionFlow.h"
#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/ILocalisationService.h"
#include "Ostrane.Kavi7/app/ISaveService.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/app/SettingsService.h"
#include "Ostrane.Kavi7/editing/IWindowStack.h"
#include "Ostrane.Kavi7/screens/ISettingsSlider.h"
#include "Ostrane.Kavi7/ui/IOptionStepper.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/loop/Application.h"
#include "engine/render/Screen.h"

namespace Ostrane::Kavi7::App {

namespace {

// Combines the window's current width and height with the screen's refresh rate, so that the
// result can be looked up in the resolution list.
SettingsMenu::Display EngineDisplay() {
    return {Engine::Screen::resolutions(),
            Engine::Resolution{Engine::Screen::width(), Engine::Screen::height(),
                               Engine::Screen::currentResolution().refreshRate},
            Engine::Screen::fullScreenMode(), Engine::Application::targetFrameRate()};
}

// The display modes the menu offers, by stepper index.
constexpr Engine::FullScreenMode Modes[] = {Engine::FullScreenMode::ExclusiveFullScreen,
                                            Engine::FullScreenMode::Windowed};

} // namespace

// The menu's address sits in a shared cell that the destructor sets to null. Handlers that call
// back into the menu hold the cell and test it first, as a button or dialog may still fire after
// the menu is gone.
SettingsMenu::SettingsMenu(Widgets pageWidgets, Services used, std::function<Display()> displayState)
    : widgets(pageWidgets), services(std::move(used)), display(std::move(displayState)),
      self(std::make_shared<SettingsMenu*>(this)) {
    if (!display) {
        display = EngineDisplay;
    }
}

SettingsMenu::~SettingsMenu() {
    *self = nullptr;
}

std::string SettingsMenu::Text(std::string_view key) const {
    return services.localisation.GetLocalizedString(key, TextCategory::General);
}

// Can be called again at any time to show the present state; the lists are rebuilt and the
// handlers set anew. The apply button is disabled last, once the held widgets show the values in
// force.
void SettingsMenu::Refresh() {
    FillGraphics();
    FillAudioAndGameplay();
    FillOther();
    if (widgets.apply != nullptr) {
        widgets.apply->SetOnClick([menu = self] {
            if (*menu != nullptr) {
                (*menu)->Apply();
            }
        });
        widgets.apply->SetInteractable(false);
    }
}

// Sets up the widgets that wait for Apply. None of them gets a handler here; their state is read
// back through Changed, Index and Value. The locales and resolutions are kept as members because
// Apply needs the same lists to translate the indices.
void SettingsMenu::FillGraphics() {
    IGameSettings& game = *services.settings.Settings();
    locales = services.localisation.GetLocales();
    std::vector<std::string> labels;
    for (const std::string& code : locales) {
        labels.push_back(services.localisation.GetLocalizedString("settings.locale", TextCategory::General, code));
    }
    // A current locale that is not offered gives -1, which Apply takes as leaving the language
    // alone.
    const auto current = std::find(locales.begin(), locales.end(), services.localisation.CurrentLocale());
    widgets.language->Setup(Text("settings.language"), labels,
                            current == locales.end() ? -1 : static_cast<int>(current - locales.begin()));

    const Display now = display();
    // The list is shown in reverse, so the display's last mode comes first. Indices refer to this
    // reversed copy, and Apply must look them up here and not in a fresh display list.
    resolutions.assign(now.resolutions.rbegin(), now.resolutions.rend());
    labels.clear();
    for (const Engine::Resolution& mode : resolutions) {
        labels.push_back(std::to_string(mode.width) + " x " + std::to_string(mode.height) + " @ " +
                         std::to_string(mode.refreshRate.RoundedHertz()) + " Hz");
    }
    // A display mode the list lacks starts at the first entry, as the screen lookup answers it.
    int resolutionIndex = 0;
    if (!Ostran::Core::ScreenUtility::FindResolution(resolutions, now.current, resolutionIndex)) {
        resolutionIndex = 0;
    }
    widgets.resolution->Setup(services.localisation.GetLocalizedString("settings.resolution", TextCategory::Dialogs),
                              labels, resolutionIndex);

    // The order of the two labels must match Modes: 0 is full screen, 1 is windowed. Any mode
    // other than windowed is shown as full screen.
    widgets.displayMode->Setup(Text("settings.display"),
                               {Text("settings.display.fullscreen"), Text("settings.display.window")},
                               now.mode == Engine::FullScreenMode::Windowed ? 1 : 0);
    labels.clear();
    for (const std::string& preset : services.windows.ScalePresets()) {
        labels.push_back(Text(preset));
    }
    widgets.interfaceScale->Setup(Text("settings.scale"), labels, game.UiScalePreset().Value());

    const auto& rates = services.application.FrameRateOptions();
    labels.clear();
    for (const FrameRateOption& option : rates) {
        labels.push_back(option.label);
    }
    // Compares with the frame rate the engine is running at, not with a stored setting. A rate
    // that is not offered shows the first entry.
    const auto matching = std::find_if(rates.begin(), rates.end(), [&now](const FrameRateOption& option) {
        return option.frameRate == now.targetFrameRate;
    });
    const int rateIndex = matching == rates.end() ? 0 : static_cast<int>(matching - rates.begin());
    widgets.frameRate->Setup(Text("settings.framerate"), labels, rateIndex);

    const auto [low, high] = services.application.RenderScaleRange();
    // The slider gets the plain value and not the setting, unlike the sliders bound in
    // FillAudioAndGameplay, so moving it stores nothing until Apply reads it.
    widgets.renderScale->BindValue(Text("settings.renderscale"), low, high, game.RenderScale().Value());
}

// Shows a yes-or-no setting as a two-step choice and calls write with the new state on each
// change, without waiting for Apply.
void SettingsMenu::BindBool(Ui::IOptionStepper& stepper, const char* title, bool value,
                            std::function<void(bool)> write) {
    // Off comes first so that index 1 means on, which the handler below relies on. Any other index
    // writes false.
    stepper.Setup(Text(title), {Text("settings.off"), Text("settings.on")}, value ? 1 : 0);
    stepper.SetValueChanged([write = std::move(write)](int index) { write(index == 1); });
}

// Binds the widgets that bypass Apply. They are left out of IsDirty for that reason, so changing a
// volume does not enable the apply button.
void SettingsMenu::FillAudioAndGameplay() {
    IGameSettings& game = *services.settings.Settings();
    widgets.generalVolume->Bind(Text("settings.volume.general"), game.GeneralVolume(), 0.f, 1.f);
    widgets.busOneVolume->Bind(Text("settings.volume.music"), game.BusOneVolume(), 0.f, 1.f);
    widgets.material->Bind(Text("settings.material"), game.MaterialLevel(), 0.f, 1.f);
    const auto [speedLow, speedHigh] = services.windowStack.CameraSpeedRange();
    widgets.cameraSpeed->Bind(Text("settings.camera.speed"), game.CameraSpeed(), speedLow, speedHigh);
    const auto [pointerLow, pointerHigh] = services.windowStack.CameraPointerSpeedRange();
    widgets.cameraPointerSpeed->Bind(Text("settings.camera.pointer"), game.CameraPointerSpeed(), pointerLow,
                                     pointerHigh);
    // The handlers hold the settings object and not the menu, so they need no check of the shared
    // cell, but the settings must outlive the steppers.
    IGameSettings* settings = &game;
    BindBool(*widgets.edgeScroll, "settings.camera.edge", game.CameraEdgeScroll().Value(),
             [settings](bool value) { settings->CameraEdgeScroll().SetValue(value); });
    BindBool(*widgets.pivotMarker, "settings.camera.pivot", game.CameraPivotMarker().Value(),
             [settings](bool value) { settings->CameraPivotMarker().SetValue(value); });
}

void SettingsMenu::FillOther() {
    IGameSettings* settings = services.settings.Settings();
    const std::vector<ScreenshotPresetOption> presets = services.saves.ScreenshotPresetOptions();
    std::vector<std::string> labels;
    // Stays at -1 when the stored preset is not among the options, so that none is shown as
    // chosen.
    int start = -1;
    for (size_t i = 0; i < presets.size(); ++i) {
        labels.push_back(Text(presets[i].label));
        // Testing start first keeps the first match if two options carry the same value.
        if (start < 0 && presets[i].value == settings->ScreenshotPreset().Value()) {
            start = static_cast<int>(i);
        }
    }
    widgets.screenshot->Setup(Text("settings.screenshot"), labels, start);
    // The handler holds its own copy of the options, as the local list is gone when it runs. An
    // index outside them writes nothing. The write also notifies the setting's subscribers, such
    // as the screenshot service.
    widgets.screenshot->SetValueChanged([settings, presets](int index) {
        if (index >= 0 && index < static_cast<int>(presets.size())) {
            settings->ScreenshotPreset().SetValue(presets[static_cast<size_t>(index)].value);
        }
    });
    if (widgets.link != nullptr) {
        // An empty linkOffered counts as not offered and hides the button; calling it unchecked
        // would throw.
        const bool offered = services.linkOffered && services.linkOffered();
        widgets.link->SetVisible(offered);
        IApplicationService* application = &services.application;
        widgets.link->SetOnClick([application] { application->OpenSecondLink(); });
    }
    widgets.reset->SetOnClick([menu = self] {
        if (*menu != nullptr) {
            (*menu)->ResetAll();
        }
    });
}

// True once one of the held widgets differs from what it was filled with. The five steppers and
// the render scale slider must exist, as they are used without a null test.
bool SettingsMenu::IsDirty() const {
    for (const Ui::IOptionStepper* stepper :
         {widgets.language, widgets.resolution, widgets.displayMode, widgets.interfaceScale, widgets.frameRate}) {
        if (stepper->Changed()) {
            return true;
        }
    }
    return widgets.renderScale->Changed();
}

// Only ever enables the button. Stepping back to the old value leaves it enabled, which does no
// harm because Apply tests IsDirty itself; Refresh is what disables it.
void SettingsMenu::UpdateApplyButton() {
    if (widgets.apply != nullptr && IsDirty() && !widgets.apply->Interactable()) {
        widgets.apply->SetInteractable(true);
    }
}

void SettingsMenu::Apply() {
    if (!IsDirty()) {
        return;
    }
    // Taken before the language changes, so that the first callback below can put it back. The new
    // language is set at once, ahead of the display settings.
    const std::string previousLocale = services.localisation.CurrentLocale();
    const int language = widgets.language->Index();
    if (language >= 0 && language < static_cast<int>(locales.size())) {
        services.localisation.SetLocale(locales[static_cast<size_t>(language)]);
    }
    DisplayChoice choice;
    const int resolution = widgets.resolution->Index();
    const Display now = display();
    // An index outside the list keeps the current resolution, so the choice handed on is complete
    // even when nothing was selected.
    choice.resolution = resolution >= 0 && resolution < static_cast<int>(resolutions.size())
                            ? resolutions[static_cast<size_t>(resolution)]
                            : now.current;
    const int mode = widgets.displayMode->Index();
    // The bound of 2 is the length of Modes and has to change with it.
    choice.mode = mode >= 0 && mode < 2 ? Modes[mode] : now.mode;
    choice.scaleIndex = widgets.interfaceScale->Index();
    // Turns a stepper without a selection, -1, into the first frame rate. The scale index above is
    // passed on as it is.
    choice.frameRateIndex = std::max(0, widgets.frameRate->Index());
    choice.renderScale = widgets.renderScale->Value();
    // The callback that restores the language holds the service directly, so it works even if the
    // menu has gone by then.
    ILocalisationService* localisation = &services.localisation;
    // The dialog may outlive the menu (the options screen closes under it); a kept choice then has
    // nothing to refill.
    services.settings.ApplyDisplaySettings(
        choice, [localisation, previousLocale] { localisation->SetLocale(previousLocale); },
        [menu = self] {
            // Refilling makes the accepted values the new starting point, which disables the apply
            // button again.
            if (*menu != nullptr) {
                (*menu)->Refresh();
            }
        });
}

// Nothing is deleted here; the work sits in the callback given to the dialog. It captures the
// session pointer and not the menu, so it does not depend on the menu still existing.
void SettingsMenu::ResetAll() {
    GameSessionFlow* session = services.session;
    services.saves.ShowResetProgressDialog([session] {
        // The stored preferences go first, then the session resets its profile and leaves. Without
        // a session only the preferences are cleared.
        Engine::PlayerPrefs::DeleteAll();
        if (session != nullptr) {
            session->ResetProfileAndLeave();
        }
    });
}

} // namespace Ostrane::Kavi7::App
