/*
 * Fills the application's container with the long-lived services and declares the signals they and
 * the screens send. Most services are bound as factories that run when the container first needs
 * the object, and a factory asks the container for its partners, so one request can build a whole
 * chain: the statistics need the profile proxy, which needs the save service, which needs the
 * application and localisation services. Where two services need each other, the loop is broken by
 * a late lookup or a link made after construction. Configuration parts are copied into the
 * factories, so these do not depend on the installer when they run.
 */
#include "Ostrane.Kavi7/app/GameInstaller.h"

#include <memory>
#include <optional>
#include <string>

#include "Ostran.Core/platform/SteamBootstrap.h"
#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/CatalogKeySignal.h"
#include "Ostrane.Kavi7/app/DesktopLinks.h"
#include "Ostrane.Kavi7/app/EngineLocalePackage.h"
#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/app/IStatsTracker.h"
#include "Ostrane.Kavi7/app/LocalePackage.h"
#include "Ostrane.Kavi7/app/PlayStatistics.h"
#include "Ostrane.Kavi7/app/SaveManager.h"
#include "Ostrane.Kavi7/app/SettingsService.h"
#include "Ostrane.Kavi7/app/SignalService.h"
#include "Ostrane.Kavi7/app/StandInWindowManager.h"
#include "Ostrane.Kavi7/app/SteamApplicationService.h"
#include "Ostrane.Kavi7/app/SteamStatsTracker.h"
#include "Ostrane.Kavi7/app/ThumbnailCapturer.h"
#include "Ostrane.Kavi7/screens/StandInSessionInfo.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/di/DiContainer.h"
#include "engine/di/SignalBusInstaller.h"
#include "engine/localization/Locale.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/localization/StringTable.h"
#include "engine/loop/Application.h"
#include "engine/services/HttpFeedbackSender.h"
#include "engine/services/LocalFeedbackSender.h"
#include "engine/signals/SignalBus.h"
#include "engine/store/StoreClient.h"
#include "engine/tween/TweenManager.h"

namespace Ostrane::Kavi7::App {

namespace {

// The statistics register with the profile when they start, after the save manager opened it; until
// then, and for as long as they live, they reach it through the save service.
class ProfileOfSaves final : public IProfileStore {
public:
    // Takes the save service without asking it for the profile, because the profile may not be
    // open yet when the proxy is made.
    explicit ProfileOfSaves(ISaveService& saves) : saves(&saves) {}
    // Profile() is asked again on every call and its result is not kept, so the proxy has no
    // profile pointer that could go stale. The same holds for the three methods below.
    void Register(Ostran::Core::ISaveable& saveable, bool loadNow) override {
        saves->Profile().Register(saveable, loadNow);
    }
    void Unregister(Ostran::Core::ISaveable& saveable) override { saves->Profile().Unregister(saveable); }
    void SetLastSaveName(std::optional<std::string> name) override {
        saves->Profile().SetLastSaveName(std::move(name));
    }
    void Save() override { saves->Profile().Save(); }

private:
    ISaveService* saves; // created before this proxy, so it is deleted after it
};

// The settings' cues go to the soundtrack when there is one; the settings are made before it.
class CuesOfSoundtrack final : public IAudioCuePlayer {
public:
    // Stores the container and looks nothing up. Resolving the soundtrack here would start its
    // factory, which asks for the settings while the settings are still being built with this
    // player.
    explicit CuesOfSoundtrack(Engine::DiContainer& container) : container(&container) {}
    void PlayOneShot(std::string_view cue) override {
        // With no soundtrack to be found the lookup gives null and the cue is dropped without a
        // message.
        if (auto* soundtrack = container->TryResolve<Audio::SoundtrackService>()) {
            soundtrack->PlayOneShot(cue);
        }
    }
    void SetTrack(Engine::Object* asset) override {
        // Looked up per call like the cue above, so neither method holds a soundtrack pointer
        // between calls.
        if (auto* soundtrack = container->TryResolve<Audio::SoundtrackService>()) {
            soundtrack->SetTrack(asset);
        }
    }

private:
    Engine::DiContainer* container; // the one that owns this object
};

// The engine reads the game's locales from its resources; a build without locale files still offers
// English and German, with the few texts the services show.
void InstallFallbackLocales() {
    // One locale is enough to skip the whole fallback, so these texts are not mixed into a set the
    // game brought itself. It also keeps a second install in one run from adding the pair again
    // while they are still listed.
    if (!Engine::LocalizationSettings::AvailableLocales().empty()) {
        return;
    }
    Engine::LocalizationSettings::AddLocale(std::make_shared<Engine::Locale>("en", "English"));
    Engine::LocalizationSettings::AddLocale(std::make_shared<Engine::Locale>("de", "Deutsch"));
    // Each pass builds one table for one locale: the second gives a "Dialogs" table for "de" in
    // which display.confirm.keep reads "Behalten". A further fallback text needs an entry in both
    // languages.
    for (const auto& [code, text] : {std::pair{"en", "Keep"}, std::pair{"de", "Behalten"}}) {
        Engine::StringTable table("Dialogs", code);
        table.Set("display.confirm.keep", text);
        // The settings take the table over by move; the next pass makes a new one.
        Engine::LocalizationSettings::AddTable(std::move(table));
    }
}

} // namespace

void GameInstaller::InstallBindings(Engine::DiContainer& container) {
    // The game keeps running when its window loses focus.
    Engine::Application::SetRunInBackground(true);
    // The bus goes in before the first signal is declared, and service factories further down
    // resolve it.
    Engine::SignalBusInstaller::Install(container);
    InstallFirstUseSignals(container);
    InitTweens();
    // The container gets its own copy of the whole configuration and owns it, so readers of
    // GameConfig do not depend on this installer staying alive.
    container.BindInstance(std::make_unique<GameConfig>(config));
    InstallServices(container);
}

void GameInstaller::InstallFirstUseSignals(Engine::DiContainer& container) {
    // Bound ahead of the services because the save manager and the store-backed statistics both
    // take the session information from the container.
    container.BindInterfacesAndSelfTo<Screens::StandInSessionInfo, Screens::ISessionInfo>().AsSingle().NonLazy();
    // An optional subscriber means that firing the signal while nobody listens is accepted without
    // a warning. These hints are often sent with no screen waiting for them, unlike the two save
    // signals in InstallSaves.
    container.DeclareSignal<CameraPannedSignal>().OptionalSubscriber();
    container.DeclareSignal<CameraOrbitedSignal>().OptionalSubscriber();
    container.DeclareSignal<CameraZoomedSignal>().OptionalSubscriber();
    container.DeclareSignal<PlacementHintSignal>().OptionalSubscriber();
    container.DeclareSignal<SurfacePieceHintSignal>().OptionalSubscriber();
    container.DeclareSignal<HeightToolHintSignal>().OptionalSubscriber();
    container.DeclareSignal<MoveToolHintSignal>().OptionalSubscriber();
    container.DeclareSignal<RotateToolHintSignal>().OptionalSubscriber();
    container.DeclareSignal<VariantHintSignal>().OptionalSubscriber();
}

// A second start in one run (tests, a reset) begins with no tweens left from the first.
void GameInstaller::InitTweens() {
    Engine::TweenManager::Clear();
    Engine::TweenManager::Init();
    Engine::TweenManager::SetTweensCapacity(1000, 50);
}

// These calls register bindings, and a factory may therefore name a service bound further down:
// the save manager's asks for the localisation service, which is bound after it. Moving a line
// here changes the start order, not whether a partner can be found.
void GameInstaller::InstallServices(Engine::DiContainer& container) {
    // Settings: made and started on first use, because the platform service reads them when it is made.
    // Their confirmation cue plays through the soundtrack, which is made after them (it follows their
    // volumes, so it must go before they do) and is reached only when a cue plays.
    container.BindInterfacesAndSelfTo<StandInWindowManager, IWindowService>().AsSingle();
    container.Bind<CuesOfSoundtrack, IAudioCuePlayer>()
        .FromMethod([](Engine::DiContainer& c) { return std::make_unique<CuesOfSoundtrack>(c); })
        .AsSingle();
    // The window manager and the settings need each other. The manager is resolved first and
    // handed to the settings service, the service is initialised, and then the manager receives
    // the settings object, so it gets them in their started state.
    container.Bind<SettingsService>()
        .FromMethod([](Engine::DiContainer& c) {
            auto& windows = c.Resolve<StandInWindowManager>();
            auto service = std::make_unique<SettingsService>(windows, c.Resolve<CuesOfSoundtrack>());
            service->Initialize();
            windows.settings = service->Settings();
            return service;
        })
        .AsSingle()
        .NonLazy();
    // Asking for the settings interface resolves the settings service first, so whichever service
    // asks first causes the settings to be created and initialised. Consumers need no start order
    // of their own for this.
    container.Bind<IGameSettings>()
        .FromMethod([](Engine::DiContainer& c) { return c.Resolve<SettingsService>().Settings(); })
        .AsSingle();
    InstallPlatform(container);
    container.DeclareSignal<ToggleObjectsSignal>().OptionalSubscriber();
    container.DeclareSignal<ToggleUiSignal>().OptionalSubscriber();
    container.DeclareSignal<UnlockNowSignal>().OptionalSubscriber();
    container.DeclareSignal<CatalogKeySignal>().OptionalSubscriber();
    InstallUi(container);
    InstallSoundtrack(container);
    // The test also guards the dereference below: an unset option installs no editing services at
    // all.
    if (config.editing) {
        Editing::InstallEditingServices(container, *config.editing);
    }
    InstallSaves(container);
    InstallLocalisation(container);
    // The factory names the constructor's one argument, the bus bound at the start of
    // InstallBindings.
    container.BindInterfacesAndSelfTo<SignalService>()
        .FromMethod(
            [](Engine::DiContainer& c) { return std::make_unique<SignalService>(c.Resolve<Engine::SignalBus>()); })
        .AsSingle()
        .NonLazy();
    container.DeclareSignal<BoolValueSignal>().OptionalSubscriber();
}

// One flag, usePlainService, picks both the application service and the statistics tracker. The
// two branches must keep agreeing, or one half would use the store client and the other would not.
void GameInstaller::InstallPlatform(Engine::DiContainer& container) {
    container.BindInterfacesAndSelfTo<DesktopLinks, IPlatformLinks>().AsSingle();
    // A local copy for the factories to capture by value. They take no pointer to this installer,
    // so it does not matter when the container runs them.
    const PlatformConfig platform = config.platform;
    // Feedback is saved under the data folder unless an endpoint and its token are configured.
    container.Bind<Engine::FeedbackSender>()
        .FromMethod([]() -> std::unique_ptr<Engine::FeedbackSender> {
            // There are three ways through: no stored upload settings gives the local sender,
            // accepted settings give the HTTP sender, and settings that its constructor rejects
            // with an ArgumentException log a warning and fall through to the local one. Another
            // exception type is not caught and leaves the factory.
            if (std::optional<Engine::FeedbackSettings> upload = Engine::FeedbackSettings::FromPlayerPrefs()) {
                try {
                    // The settings are moved out here, so nothing after a failed construction may
                    // read them again.
                    return std::make_unique<Engine::HttpFeedbackSender>(std::move(*upload));
                } catch (const Engine::ArgumentException& error) {
                    Engine::Debug::LogWarning(std::string("Feedback is saved locally: ") + error.what());
                }
            }
            return std::make_unique<Engine::LocalFeedbackSender>();
        })
        .AsSingle();
    // Both branches bind under the same interface, so the rest of the program asks for
    // IApplicationService and does not see which one it got.
    if (platform.usePlainService) {
        container.BindInterfacesAndSelfTo<ApplicationService, IApplicationService>()
            .FromMethod([platform](Engine::DiContainer& c) {
                auto service = std::make_unique<ApplicationService>(
                    platform, c.Resolve<IGameSettings>(), c.Resolve<Engine::SignalBus>(), c.Resolve<IPlatformLinks>());
                // The service receives a bare pointer. The sender belongs to the container, which
                // made it as a single object, and must stay alive while the service can still use
                // it.
                service->SetFeedbackSender(&c.Resolve<Engine::FeedbackSender>());
                return service;
            })
            .AsSingle()
            .NonLazy();
    } else {
        // Built like the plain service, with the store client as one more argument. The client
        // comes from a global accessor, not from the container.
        container.BindInterfacesAndSelfTo<SteamApplicationService, IApplicationService>()
            .FromMethod([platform](Engine::DiContainer& c) {
                auto service = std::make_unique<SteamApplicationService>(
                    platform, c.Resolve<IGameSettings>(), c.Resolve<Engine::SignalBus>(), c.Resolve<IPlatformLinks>(),
                    Engine::StoreClient::Get());
                service->SetFeedbackSender(&c.Resolve<Engine::FeedbackSender>());
                return service;
            })
            .AsSingle()
            .NonLazy();
    }
    // The statistics see the profile through the save service, which is made first.
    container.Bind<ProfileOfSaves>()
        .FromMethod([](Engine::DiContainer& c) { return std::make_unique<ProfileOfSaves>(c.Resolve<ISaveService>()); })
        .AsSingle();
    // Resolving the proxy builds the save service first if it does not exist yet, so the tracker
    // can rely on it from its constructor on. Binding to IInitializable as well is what gets the
    // tracker its start call.
    if (platform.usePlainService) {
        container.Bind<IStatsTracker, Engine::IInitializable>()
            .To<PlayStatistics>()
            .FromMethod(
                [](Engine::DiContainer& c) { return std::make_unique<PlayStatistics>(c.Resolve<ProfileOfSaves>()); })
            .AsSingle()
            .NonLazy();
    } else {
        container.Bind<IStatsTracker, Engine::IInitializable>()
            .To<SteamStatsTracker>()
            .FromMethod([](Engine::DiContainer& c) {
                // The session is resolved once, but permission is asked through the function
                // whenever the tracker calls it. A change in the session's answer therefore takes
                // effect without a new tracker.
                Screens::ISessionInfo* session = &c.Resolve<Screens::ISessionInfo>();
                return std::make_unique<SteamStatsTracker>(c.Resolve<ProfileOfSaves>(), Engine::StoreClient::Get(),
                                                           [session] { return session->StatisticsAllowed(); });
            })
            .AsSingle()
            .NonLazy();
    }
    // Puts the statistics behind the services that keep the default order, because they register
    // with a profile that the save manager must have opened. Both trackers get the same value, so
    // the choice of platform does not alter the order.
    container.BindExecutionOrder<PlayStatistics>(10);
    container.BindExecutionOrder<SteamStatsTracker>(10);
    container.BindInstance(std::make_unique<PlatformConfig>(config.platform));
    container.DeclareSignal<PausedChangedSignal>().OptionalSubscriber();
    container.DeclareSignal<PauseFadeSignal>().OptionalSubscriber();
    container.DeclareSignal<MessageSignal>().OptionalSubscriber();
    container.DeclareSignal<PlatformStateSignal>().OptionalSubscriber();
}

// Declares signals and binds no object, so it needs nothing from the configuration and can be
// static.
void GameInstaller::InstallUi(Engine::DiContainer& container) {
    container.DeclareSignal<UiScalePresetSignal>().OptionalSubscriber();
    container.DeclareSignal<WindowsClosedSignal>().OptionalSubscriber();
    container.DeclareSignal<ToastTextSignal>().OptionalSubscriber();
    container.DeclareSignal<PhotoPlaybackStartedSignal>().OptionalSubscriber();
}

void GameInstaller::InstallSoundtrack(Engine::DiContainer& container) {
    // The configuration is copied twice: this one is for whoever resolves it from the container,
    // the local below is for the factory.
    container.BindInstance(std::make_unique<Audio::SoundtrackServiceConfig>(config.soundtrack));
    const Audio::SoundtrackServiceConfig soundtrack = config.soundtrack;
    container.BindInterfacesAndSelfTo<Audio::SoundtrackService>()
        .FromMethod([soundtrack](Engine::DiContainer& c) {
            // Asking for the settings before making the service ensures that they exist first,
            // which matters because the soundtrack follows their volumes for as long as it lives.
            IGameSettings& settings = c.Resolve<IGameSettings>();
            auto service = std::make_unique<Audio::SoundtrackService>(soundtrack);
            // Initialised inside the factory, so a caller that resolves the soundtrack, such as
            // the cue player above, gets it already started.
            service->Initialize(settings);
            return service;
        })
        .AsSingle()
        .NonLazy();
}

void GameInstaller::InstallSaves(Engine::DiContainer& container) {
    container.BindInstance(std::make_unique<SaveConfig>(config.saves));
    // Bound by interface so that the save manager's factory can take it as one of its services.
    container.BindInterfacesAndSelfTo<ThumbnailCapturer, IThumbnailCapturer>().AsSingle();
    const SaveConfig saves = config.saves;
    container.BindInterfacesAndSelfTo<SaveManager, ISaveService>()
        .FromMethod([saves](Engine::DiContainer& c) {
            // The settings are passed as a function and looked up when the manager calls it, while
            // the other partners are resolved now. The function holds a reference to the
            // container, which is valid because the container owns the manager and outlives it.
            return std::make_unique<SaveManager>(
                saves, SaveManager::Services{c.Resolve<IThumbnailCapturer>(), c.Resolve<IApplicationService>(),
                                             c.Resolve<Screens::ISessionInfo>(),
                                             [&c]() -> IGameSettings& { return c.Resolve<IGameSettings>(); },
                                             c.Resolve<IWindowService>(), c.Resolve<ILocalisationService>(),
                                             c.Resolve<Engine::SignalBus>()});
        })
        .AsSingle()
        .NonLazy();
    // Nobody listens to these two yet, and a save or a screenshot nobody is told about is worth a warning.
    container.DeclareSignal<ScreenshotTakenSignal>();
    container.DeclareSignal<SaveCompletedSignal>();
}

void GameInstaller::InstallLocalisation(Engine::DiContainer& container) {
    container.BindInstance(std::make_unique<LocalisationConfig>(config.localisation));
    // Must run before the locale package and the localisation service are used, so that they find
    // at least English and German to choose from.
    InstallFallbackLocales();
    container.BindInterfacesAndSelfTo<EngineLocalePackage, ILocalePackage>().AsSingle();
    const LocalisationConfig localisation = config.localisation;
    container.BindInterfacesAndSelfTo<LocalisationService, ILocalisationService>()
        .FromMethod([localisation](Engine::DiContainer& c) {
            auto service =
                std::make_unique<LocalisationService>(c.Resolve<IGameSettings>(), localisation,
                                                      c.Resolve<IApplicationService>(), c.Resolve<ILocalePackage>());
            // Closes the second loop of the settings: they were created before the application and
            // localisation services, so they learn of both here. The raw pointer stays valid after
            // the return, since handing over the unique_ptr does not move the object.
            c.Resolve<SettingsService>().Connect(c.Resolve<IApplicationService>(), service.get());
            return service;
        })
        .AsSingle()
        .NonLazy();
}

} // namespace Ostrane::Kavi7::App
