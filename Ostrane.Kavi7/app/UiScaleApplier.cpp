/*
 * Connects interface objects to two signals while they are enabled: one carries the interface
 * scale, the other an on/off value. Both components need their bus before OnEnable, since without
 * one they don't subscribe. The token shows whether a subscription exists, so repeated enabling
 * adds no second one.
 */
#include "Ostrane.Kavi7/app/UiScaleApplier.h"

#include <algorithm>

#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "engine/di/DiContainer.h"
#include "engine/render/Screen.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/CanvasScaler.h"

namespace Ostrane::Kavi7::App {

void UiScaleApplier::Inject(Engine::DiContainer& container) {
    Connect(container.Resolve<Engine::SignalBus>(), container.Resolve<IWindowService>());
}

void UiScaleApplier::Connect(Engine::SignalBus& signalBus, IWindowService& windowService) {
    bus = &signalBus;
    windows = &windowService;
}

void UiScaleApplier::Start() {
    if (target == nullptr) {
        canvasScaler = Engine::Ref<Engine::CanvasScaler>(gameObject().GetComponent<Engine::CanvasScaler>());
    }
    // Signals report only changes, so the scale already in force is fetched here once.
    if (windows != nullptr) {
        SetScale(windows->CurrentScaleFactor());
    }
}

void UiScaleApplier::OnEnable() {
    if (bus != nullptr && !token.IsValid()) {
        token =
            bus->Subscribe<UiScalePresetSignal>([this](const UiScalePresetSignal& signal) { SetScale(signal.scale); });
    }
}

void UiScaleApplier::OnDisable() {
    if (bus != nullptr && token.IsValid()) {
        bus->TryUnsubscribe(token);
    }
    // Cleared so that the next OnEnable subscribes again.
    token = {};
}

void UiScaleApplier::SetScale(float scale) {
    // An explicit target takes precedence; the object's own CanvasScaler is used only without one.
    Engine::CanvasScaler* scaler = target == nullptr ? canvasScaler.get() : nullptr;
    if (!settings.applyScale || (target == nullptr && scaler == nullptr)) {
        return;
    }
    const int width = screenWidth ? screenWidth() : Engine::Screen::width();
    if (settings.limitOnNarrowScreens && width < settings.narrowScreenWidth) {
        // Caps but never raises. With a narrow width of 1280 and a maximum of 1.0, a 1024 wide
        // screen turns 1.5 into 1.0 and keeps 0.8; at exactly 1280 the 1.5 stays.
        scale = std::min(scale, settings.narrowScreenMaxScale);
    }
    if (target != nullptr) {
        target->SetScaleFactor(scale);
    } else {
        scaler->SetScaleFactor(scale);
    }
}

void ValueSignalListener::Inject(Engine::DiContainer& container) {
    Connect(container.Resolve<Engine::SignalBus>());
}

void ValueSignalListener::OnEnable() {
    if (bus != nullptr && !token.IsValid()) {
        token = bus->Subscribe<BoolValueSignal>([this](const BoolValueSignal& signal) {
            // Chosen when the signal arrives, so an action replaced after subscribing still takes
            // effect; an empty one is skipped.
            const auto& action = signal.value ? onTrue : onFalse;
            if (action) {
                action();
            }
        });
    }
}

void ValueSignalListener::OnDisable() {
    if (bus != nullptr && token.IsValid()) {
        bus->TryUnsubscribe(token);
    }
    token = {};
}

} // namespace Ostrane::Kavi7::App
