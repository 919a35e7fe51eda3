/*
 * Builds the services of one run, wires them to each other and takes them down again. Two small
 * adapters answer for windows and desktop links, so the services have something to call. Where
 * services need each other the wiring takes two steps: the settings are built from the window
 * adapter and the soundtrack, then handed back to both, and are connected to the application and
 * localisation once those exist. Settings given as text are parsed in full before they are
 * written.
 */
#include "app/AppServices.h"

#include <charconv>

#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/ApplicationService.h"
#include "Ostrane.Kavi7/app/EngineLocalePackage.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/app/LocalisationService.h"
#include "Ostrane.Kavi7/app/PlatformLinks.h"
#include "Ostrane.Kavi7/app/PlayStatistics.h"
#include "Ostrane.Kavi7/app/ProfileStore.h"
#include "Ostrane.Kavi7/app/SettingsService.h"
#include "Ostrane.Kavi7/audio/SoundtrackService.h"
#include "assets/Prefabs/AudioContent.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/localization/Locale.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/localization/StringTable.h"
#include "engine/loop/Application.h"
#include "engine/services/LinkOpener.h"
#include "engine/signals/SignalBus.h"

namespace Kavi7App {

using namespace Ostrane::Kavi7::App;

// Until the screens' window manager exists: the stored scale preset, and dialogs that are only logged.
class StandInWindows final : public IWindowService {
public:
    float CurrentScaleFactor() const override { return 1.f; }
    // A preview stores nothing. The null check covers the time when SettingsService already holds
    // this object but is itself still being built.
    void SetScalePreset(int index, bool preview) override {
        if (!preview && settings != nullptr) {
            settings->UiScalePreset().SetValue(index);
        }
    }
    int StoredScalePreset() const override { return settings != nullptr ? settings->UiScalePreset().Value() : 0; }
    // Returns 0 at once with nothing on screen, so there is never an open dialog for CloseDialog
    // to act on.
    int ShowDialog(Ostran::Core::PopupRequest request) override {
        Engine::Debug::Log("Dialog: " + request.title);
        return 0;
    }
    void CloseDialog(int) override {}
    void ShowTooltip(std::string_view) override {}
    void HideTooltip() override {}

    // Not owned: it belongs to SettingsService and is set once that is initialised. Until then
    // StoredScalePreset reads 0 and SetScalePreset drops its value.
    IGameSettings* settings = nullptr;
};

// Links and folders go to the desktop through the engine's link opener (xdg-open with an argument
// vector, http(s) and the game's own folders only). The file dialog is awaitable in the engine and the
// catalog's caller is not yet, so no file is offered.
class DesktopLinks final : public IPlatformLinks {
public:
    bool OpenUrl(std::string_view address) override { return Engine::LinkOpener::OpenUrl(address); }
    bool OpenFolder(std::string_view path) override { return Engine::LinkOpener::OpenFolder(path); }
    std::optional<std::string> OpenImageFile() override { return std::nullopt; }
};

namespace {

// Runs first in the constructor's body, so the signals are declared before ApplicationService is
// given the bus.
void DeclareSignals(Engine::SignalBus& bus) {
    bus.DeclareSignal<BoolValueSignal>().OptionalSubscriber();
    bus.DeclareSignal<PausedChangedSignal>().OptionalSubscriber();
    bus.DeclareSignal<MessageSignal>().OptionalSubscriber();
    bus.DeclareSignal<UiScalePresetSignal>().OptionalSubscriber();
    bus.DeclareSignal<ScreenshotTakenSignal>();
}

// The engine reads the game's locales from its resources; a build without locale files still offers
// English and German, with the few texts the services show.
std::unique_ptr<EngineLocalePackage> InstalledLocales() {
    // All or nothing: a single installed locale skips the whole block, including the Dialogs
    // texts.
    if (Engine::LocalizationSettings::AvailableLocales().empty()) {
        Engine::LocalizationSettings::AddLocale(std::make_shared<Engine::Locale>("en", "English"));
        Engine::LocalizationSettings::AddLocale(std::make_shared<Engine::Locale>("de", "Deutsch"));
        // One Dialogs table per language, tied to its locale by the code, so these codes must
        // match the two added above.
        for (const auto& [code, text] : {std::pair{"en", "Keep"}, std::pair{"de", "Behalten"}}) {
            Engine::StringTable table("Dialogs", code);
            table.Set("display.confirm.keep", text);
            Engine::LocalizationSettings::AddTable(std::move(table));
        }
    }
    return std::make_unique<EngineLocalePackage>();
}

// The whole text must be the number: "60" gives 60, while "60fps", an empty text or a value too
// large for T throws. As an int, "0.5" stops at the point and throws too. Only the form is checked
// here; the range is not.
template <class T>
T Parse(const std::string& name, const std::string& text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw Engine::ArgumentException("--set " + name + " needs a number, got '" + text + "'");
    }
    return value;
}

} // namespace

// Members are initialised in the order the header declares them, whatever the order here, so keep
// the two alike.
AppServices::AppServices()
    : bus(std::make_unique<Engine::SignalBus>()), windows(std::make_unique<StandInWindows>()),
      links(std::make_unique<DesktopLinks>()), audio(std::make_unique<Ostrane::Kavi7::Assets::AudioContent>()),
      locales(InstalledLocales()) {
    DeclareSignals(*bus);
    soundtrack = std::make_unique<Ostrane::Kavi7::Audio::SoundtrackService>(
        Ostrane::Kavi7::Audio::SoundtrackServiceConfig{&audio->hubSettings()});
    // The settings take the soundtrack before it is initialised, because its Initialize needs the
    // loaded settings in turn.
    settings = std::make_unique<SettingsService>(*windows, *soundtrack);
    settings->Initialize();
    soundtrack->Initialize(*settings->Settings());
    windows->settings = settings->Settings();
    application = std::make_unique<ApplicationService>(PlatformConfig{}, *settings->Settings(), *bus, *links);
    application->Initialize();
    localisation =
        std::make_unique<LocalisationService>(*settings->Settings(), LocalisationConfig{}, *application, *locales);
    // Connect waits until here because the settings were needed to build both services it
    // receives.
    settings->Connect(*application, localisation.get());
    localisation->Initialize();

    const std::string userFolder = Engine::Application::persistentDataPath(); // the plain build has no user id
    const ApplicationService* app = application.get();
    profile = std::make_unique<ProfileStore>(
        *application, ProfileConfig{}, *app, [] { return Engine::Value(); }, userFolder);
    statistics = std::make_unique<PlayStatistics>(*profile);
    statistics->Initialize();
    // The handler captures `this` and uses `profile`, so both must still exist when the
    // application runs its quit handlers.
    application->AddQuitHandler("profile", [this] {
        // A failed save is logged and goes no further, so the exception does not leave the
        // handler.
        try {
            profile->Save();
        } catch (const std::exception& error) {
            Engine::Debug::LogError(std::string("The profile could not be saved at quit: ") + error.what());
        }
    });
}

// The order is spelled out because the default one, the reverse of declaration, would destroy the
// settings before the soundtrack. The audio content goes after the soundtrack, which was given
// pointers into it. Locales, links, windows and bus follow by themselves after this body.
AppServices::~AppServices() {
    statistics.reset();
    profile.reset();
    localisation.reset();
    application.reset();
    // The soundtrack follows the settings' volumes, so it lets go of them before they go.
    soundtrack.reset();
    settings.reset();
    audio.reset();
}

void AppServices::StartTitleSound() {
    soundtrack->SetTrack(&audio->titleTheme());
    soundtrack->PlayOneShot(Ostrane::Kavi7::Assets::AudioContent::TitleChime);
}

// Pairs are written one by one, in order: a later pair with the same name wins, and when one
// throws, those before it stay written. The bad one leaves its setting alone, since Parse throws
// before SetValue is reached.
void AppServices::ApplySettings(const std::vector<std::pair<std::string, std::string>>& values) {
    IGameSettings& game = *settings->Settings();
    for (const auto& [name, text] : values) {
        if (name == "frameRate") {
            game.FrameRate().SetValue(Parse<int>(name, text));
        } else if (name == "uiScalePreset") {
            game.UiScalePreset().SetValue(Parse<int>(name, text));
        } else if (name == "generalVolume") {
            game.GeneralVolume().SetValue(Parse<float>(name, text));
        } else if (name == "musicVolume") {
            game.BusOneVolume().SetValue(Parse<float>(name, text));
        } else if (name == "cameraSpeed") {
            game.CameraSpeed().SetValue(Parse<float>(name, text));
        } else {
            throw Engine::ArgumentException("--set: no setting named '" + name + "'");
        }
    }
}

} // namespace Kavi7App
