/*
 * Fills a scene's container with the objects and services the scene runs on. Some bindings are
 * made at once, as the global volume is; others leave a recipe for the container, and those marked
 * NonLazy are made without anyone asking for them. The palette, the look presets and the popup
 * host are fallbacks guarded by HasBinding, so a binding meant to replace one has to be there
 * before the installer runs. The offer picker gathers its services from the container when it is
 * made, not when it is installed.
 */
#include "Ostrane.Kavi7/app/installers/SceneInstallers.h"

#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/camera/StandInStylePresets.h"
#include "Ostrane.Kavi7/city/SeededDefinitionPicker.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/editing/EditingInstaller.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "Ostrane.Kavi7/screens/INotificationPopups.h"
#include "Ostrane.Kavi7/screens/IToolbar.h"
#include "Ostrane.Kavi7/screens/IToolbarAvailability.h"
#include "engine/core/Ref.h"
#include "engine/di/DiContainer.h"
#include "engine/di/SignalBinder.h"
#include "engine/render/post/Volume.h"
#include "engine/render/post/VolumeProfile.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/signals/SignalBus.h"

namespace Ostrane::Kavi7::App {

void MainSceneInstaller::InstallBindings(Engine::DiContainer& container) {
    Engine::GameObject* root = container.contextObject();
    Engine::GameObject* holder =
        Engine::GameObject::Create(std::string(VolumeName), root != nullptr ? &root->transform() : nullptr);
    Engine::Volume* global = holder->GetComponent<Engine::Volume>();
    if (global == nullptr) {
        global = holder->AddComponent<Engine::Volume>();
    }
    global->SetPriority(VolumePriority);
    global->SetWeight(1.f);
    global->SetIsGlobal(true);
    // A new profile on each run, so what one load of the scene writes into it does not carry over
    // to the next.
    global->SetSharedProfile(std::make_shared<Engine::VolumeProfile>());
    created = Engine::Ref<Engine::Volume>(global);
    // The volume keeps the profile as long as the scene keeps the volume.
    container.BindInstance(*global->sharedProfile());
}

void GameSceneInstaller::InstallBindings(Engine::DiContainer& container) {
    container.BindInstance(settings);
    Engine::GameObject* root = container.contextObject();
    // The session flow goes on the context's root object when there is one; without a root it gets
    // a new object of its own. Both branches bind the same three types to one instance.
    if (root == nullptr) {
        container.BindInterfacesAndSelfTo<GameSessionFlow, City::IWorldSession, Editing::ISessionControls>()
            .FromNewComponentOnNewGameObject()
            .AsSingle()
            .NonLazy();
    } else {
        container.BindInterfacesAndSelfTo<GameSessionFlow, City::IWorldSession, Editing::ISessionControls>()
            .FromNewComponentOn(root)
            .AsSingle()
            .NonLazy();
    }
    // The look presets are not built yet: a scene that binds none keeps the look it was built with.
    if (!container.HasBinding<Camera::IStylePresetService>()) {
        container.BindInterfacesAndSelfTo<Camera::StandInStylePresets, Camera::IStylePresetService>().AsSingle();
    }
    Editing::InstallEditingBindings(container);
}

void ToolbarInstaller::InstallBindings(Engine::DiContainer& container) {
    if (!container.HasBinding<Ui::UiPalette>()) {
        // The container gets its own copy, so the installer's palette stays as it was given.
        container.BindInstance(std::make_unique<Ui::UiPalette>(palette));
    }
}

void FeedbackInstaller::InstallBindings(Engine::DiContainer& container) {
    // Drops the report of an earlier run first, so report() gives null when feedback is not
    // available this time.
    kept.reset();
    if (container.Resolve<IApplicationService>().FeedbackAvailable()) {
        kept = std::make_unique<Engine::FeedbackReport>();
        container.BindInstance(*kept);
    }
}

namespace {

// Resolved once the picker is made, so they are the scene's; held by handle, since the picker may
// outlive either.
City::SeededDefinitionPicker::Services OfferServices(Engine::DiContainer& container) {
    City::SeededDefinitionPicker::Services services;
    // The grid and the window service are required; the toolbar, its availability and the signal
    // bus may be missing and are then null.
    services.grid = &container.Resolve<City::WorldGrid>();
    services.windows = &container.Resolve<IWindowService>();
    services.toolbar = container.TryResolve<Screens::IToolbar>();
    services.toolbarAvailability = container.TryResolve<Screens::IToolbarAvailability>();
    services.signalBus = container.TryResolve<Engine::SignalBus>();
    services.container = &container;
    const Engine::Ref<Editing::InteractionController> controller(
        container.TryResolve<Editing::InteractionController>());
    // The handle is checked at the time of the call: when the controller is gone, or was never
    // bound, the accepted record is dropped and no placement starts.
    services.beginPlacement = [controller](std::shared_ptr<City::BuildingRecord> record) {
        if (Editing::InteractionController* live = controller.get()) {
            live->BeginPlacement(std::move(record));
        }
    };
    const Engine::Ref<GameSessionFlow> session(container.TryResolve<GameSessionFlow>());
    services.openPauseMenu = [session] {
        if (GameSessionFlow* live = session.get()) {
            live->SetPaused(true, true);
        }
    };
    return services;
}

} // namespace

void OfferInstaller::InstallBindings(Engine::DiContainer& container) {
    container.BindInstance(std::make_unique<City::OfferSettings>(settings));
    // The method captures nothing and takes the settings back out of the container, so it does not
    // lean on the installer when it runs. The picker is configured before the container hands it
    // out.
    container.Bind<City::SeededDefinitionPicker>()
        .FromMethod([](Engine::DiContainer& c) -> City::SeededDefinitionPicker& {
            Engine::GameObject* root = c.contextObject();
            Engine::GameObject* own =
                Engine::GameObject::Create(std::string(ObjectName), root != nullptr ? &root->transform() : nullptr);
            auto* picker = c.InstantiateComponent<City::SeededDefinitionPicker>(own);
            picker->Configure(c.Resolve<City::OfferSettings>(), OfferServices(c));
            return *picker;
        })
        .AsSingle()
        .NonLazy();
}

void PropInstaller::InstallBindings(Engine::DiContainer& container) {
    container.BindInstance(std::make_unique<City::PropScatterSettings>(settings));
    // The scatterer is handed over by unique_ptr, so the installer keeps no hold on it.
    container.Bind<City::PropScatterer>()
        .FromMethod([](Engine::DiContainer& c) {
            return std::make_unique<City::PropScatterer>(c.Resolve<City::PropScatterSettings>());
        })
        .AsSingle()
        .NonLazy();
}

void NotificationInstaller::InstallBindings(Engine::DiContainer& container) {
    if (!container.HasBinding<Screens::INotificationPopups>()) {
        container.Bind<Screens::INotificationPopups, Screens::StandInNotificationPopups>()
            .To<Screens::StandInNotificationPopups>()
            .AsSingle()
            .NonLazy();
    }
    // By here a host is bound either way, so both handlers have one to resolve when a signal
    // fires.
    container.BindSignal<ToastTextSignal>().ToMethod<Screens::INotificationPopups>(
        [](Screens::INotificationPopups& host, const ToastTextSignal& signal) { host.ShowMessage(signal.text); });
    container.BindSignal<PhotoPlaybackStartedSignal>().ToMethod<Screens::INotificationPopups>(
        [](Screens::INotificationPopups& host) { host.ClearPopups(); });
}

} // namespace Ostrane::Kavi7::App
