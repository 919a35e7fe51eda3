/*
 * Sets up the input side of the application in a container: it builds the input actions, points
 * the pointer controller's configuration at four of them, declares the signals and binds the
 * controllers. The order matters, since the configuration refers to objects inside the input
 * wrapper and the signal bus is resolved on the spot.
 */
#include "Ostrane.Kavi7/editing/EditingServicesInstaller.h"

#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/CatalogKeySignal.h"
#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/IStatsTracker.h"
#include "Ostrane.Kavi7/editing/GameInputActions.h"
#include "Ostrane.Kavi7/editing/PointerInteractionController.h"
#include "Ostrane.Kavi7/screens/IWindowHost.h"
#include "engine/di/DiContainer.h"
#include "engine/signals/SignalBus.h"

namespace Ostrane::Kavi7::Editing {

namespace {

// Skips a signal that is already declared, so this installer can run after another that declares
// the same ones. A signal declared here may be fired with nobody subscribed.
template <class Signal>
void DeclareOnce(Engine::SignalBus& signals) {
    if (!signals.IsSignalDeclared<Signal>()) {
        signals.DeclareSignal<Signal>().OptionalSubscriber();
    }
}

} // namespace

void InstallEditingServices(Engine::DiContainer& container, const EditingServicesConfig& config) {
    auto input = std::make_unique<GameInputActions>();
    auto pointer = std::make_unique<PointerInteractionControllerConfig>();
    pointer->pointerPositionAction = Engine::InputActionReference(&input->Pointer().Point());
    pointer->interactableAction = Engine::InputActionReference(&input->Pointer().Interact());
    pointer->windowServiceAction = Engine::InputActionReference(&input->Pointer().Menu());
    pointer->saveServiceAction = Engine::InputActionReference(&input->Pointer().QuickSave());
    pointer->warpPointerOnStart = config.warpPointerOnStart;
    // Moved only after the references above were taken, as input is null from here on. The wrapper
    // itself stays at its heap address, so those references still point at its actions.
    container.BindInstance(std::move(input));
    container.BindInstance(std::move(pointer));
    container.BindInstance(std::make_unique<HotkeyConfig>(config.hotkeys));

    Engine::SignalBus& signals = container.Resolve<Engine::SignalBus>();
    // The application installer declares them; a container without it gets them here.
    DeclareOnce<App::ToggleObjectsSignal>(signals);
    DeclareOnce<App::ToggleUiSignal>(signals);
    DeclareOnce<App::UnlockNowSignal>(signals);
    DeclareOnce<App::CatalogKeySignal>(signals);

    container.BindInterfacesAndSelfTo<HotkeyController>().AsSingle().NonLazy();
    if (!container.HasBinding<Screens::IWindowHost>()) {
        container.BindInterfacesAndSelfTo<Screens::StandInWindowHost, Screens::IWindowHost>().AsSingle();
    }
    container.BindInterfacesAndSelfTo<PointerInteractionController, IWindowStack>().AsSingle().NonLazy();
}

} // namespace Ostrane::Kavi7::Editing
