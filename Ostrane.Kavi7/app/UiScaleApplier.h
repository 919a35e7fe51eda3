#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/di/Inject.h"
#include "engine/scene/Behaviour.h"
#include "engine/signals/SubscriptionToken.h"

namespace Engine {
class CanvasScaler;
class SignalBus;
} // namespace Engine

namespace Ostrane::Kavi7::App {

class IWindowService;
struct UiScalePresetSignal;

// What the applier sets on its canvas: the canvas scaler's scale factor.
class IScaleFactorTarget {
public:
    virtual ~IScaleFactorTarget() = default;
    virtual void SetScaleFactor(float scale) = 0;
};

// Keeps its canvas at the interface scale the player chose, limited on narrow screens. Without a target
// of its own it sets the scale factor of the canvas scaler on its object.
class UiScaleApplier : public Engine::Behaviour, public Engine::IInjectable {
public:
    struct Settings {
        bool applyScale = true;
        bool limitOnNarrowScreens = false;
        int narrowScreenWidth = 2560;
        float narrowScreenMaxScale = 1.25f;
    };

    void Inject(Engine::DiContainer& container) override;
    // Used where the container is not (tests, hand-built canvases).
    void Connect(Engine::SignalBus& bus, IWindowService& windows);
    void SetTarget(IScaleFactorTarget* scaler) { target = scaler; }
    // The screen width at the moment of applying; the engine's screen unless a test gives its own.
    void SetScreenWidth(std::function<int()> width) { screenWidth = std::move(width); }

    Settings settings;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void SetScale(float scale);

private:
    Engine::SignalBus* bus = nullptr;               // the application's, which outlives every scene
    IWindowService* windows = nullptr;              // likewise
    IScaleFactorTarget* target = nullptr;           // a component on the same object
    Engine::Ref<Engine::CanvasScaler> canvasScaler; // found at start when there is no target
    std::function<int()> screenWidth;
    Engine::SubscriptionToken token;
};

// Turns the application's on/off value into one of two actions wired on the object.
class ValueSignalListener : public Engine::Behaviour, public Engine::IInjectable {
public:
    void Inject(Engine::DiContainer& container) override;
    void Connect(Engine::SignalBus& signalBus) { bus = &signalBus; }

    std::function<void()> onTrue;
    std::function<void()> onFalse;

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::SignalBus* bus = nullptr;
    Engine::SubscriptionToken token;
};

} // namespace Ostrane::Kavi7::App
