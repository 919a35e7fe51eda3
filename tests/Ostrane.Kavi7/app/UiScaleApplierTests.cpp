/*
 * Checks how a UI scale gets from the window service or a preset signal to its target, and how a
 * bool signal is turned into one of two actions. The components are added to inactive objects,
 * wired to the bus, and only then activated, which is when they begin to follow signals. The start
 * pass applies the window service's current scale. A recording target keeps each factor in order,
 * so the tests can tell a repeated or missing update from a correct last value.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/app/UiScaleApplier.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/CanvasScaler.h"

namespace Ostrane::Kavi7::App {
namespace {

// Appends instead of overwriting, so that a test can count the updates as well as read the last
// one.
class Scaler final : public IScaleFactorTarget {
public:
    void SetScaleFactor(float scale) override { factors.push_back(scale); }
    std::vector<float> factors;
};

class Windows final : public IWindowService {
public:
    // Differs from the neutral 1, so a start that never read it would show up in the tests.
    float CurrentScaleFactor() const override { return 1.5f; }
    std::vector<std::string> ScalePresets() const override { return {"scale.small", "scale.normal", "scale.large"}; }
    void SetScalePreset(int, bool) override {}
    int StoredScalePreset() const override { return 0; }
    int ShowDialog(Ostran::Core::PopupRequest) override { return 0; }
    void CloseDialog(int) override {}
    void ShowTooltip(std::string_view) override {}
    void HideTooltip() override {}
};

class UiScaleApplierTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        bus.DeclareSignal<UiScalePresetSignal>().OptionalSubscriber();
        bus.DeclareSignal<BoolValueSignal>().OptionalSubscriber();
        object = Engine::GameObject::Create("canvas");
        // The object stays inactive while the component gets its bus, target and width source,
        // because activation is what makes it use them. Tests that need the start pass or signals
        // activate it themselves.
        object->SetActive(false);
        applier = object->AddComponent<UiScaleApplier>();
        applier->Connect(bus, windows);
        applier->SetTarget(&scaler);
        // Reads the member at each call, so a test can change the width after the wiring is done.
        applier->SetScreenWidth([this] { return width; });
    }
    void TearDown() override { Engine::Lifecycle::ResetAll(); }

    Engine::SignalBus bus;
    Windows windows;
    Scaler scaler;
    int width = 1920;
    Engine::GameObject* object = nullptr;
    UiScaleApplier* applier = nullptr;
};

TEST_F(UiScaleApplierTest, NarrowScreensLimitTheScale) {
    struct Case {
        bool limit;
        int width;
        float scale;
        float expected;
    };
    // The limit is a cap and not a fixed value: at 1920 a scale of 1.5 comes down to 1.25, while 1
    // at 1280 stays 1. At 2560 the cap no longer applies, and with the setting off even 1280 keeps
    // 1.5.
    for (const Case& c : {Case{true, 1920, 1.5f, 1.25f}, Case{true, 2560, 1.5f, 1.5f}, Case{false, 1280, 1.5f, 1.5f},
                          Case{true, 1280, 1.f, 1.f}}) {
        SCOPED_TRACE(std::to_string(c.width) + (c.limit ? " limited" : " free"));
        applier->settings.limitOnNarrowScreens = c.limit;
        width = c.width;
        scaler.factors.clear();
        applier->SetScale(c.scale);
        EXPECT_EQ(scaler.factors, std::vector<float>{c.expected});
    }
}

TEST_F(UiScaleApplierTest, WithoutATargetItScalesTheCanvasScalerOnItsObject) {
    Engine::GameObject* canvas = Engine::GameObject::Create("scaled canvas");
    canvas->SetActive(false);
    auto* canvasScaler = canvas->AddComponent<Engine::CanvasScaler>();
    auto* own = canvas->AddComponent<UiScaleApplier>();
    own->Connect(bus, windows);
    own->SetScreenWidth([] { return 3840; });
    canvas->SetActive(true);
    Engine::Lifecycle::RunStart();
    // No target was set here, so the window service's 1.5 lands on the scaler that shares the
    // object.
    EXPECT_FLOAT_EQ(canvasScaler->scaleFactor(), 1.5f);
    bus.Fire(UiScalePresetSignal{0.75f, false});
    EXPECT_FLOAT_EQ(canvasScaler->scaleFactor(), 0.75f);
}

TEST_F(UiScaleApplierTest, StartAppliesTheCurrentScaleAndSignalsFollowWhileEnabled) {
    object->SetActive(true);
    Engine::Lifecycle::RunStart();
    EXPECT_EQ(scaler.factors, std::vector<float>{1.5f});
    bus.Fire(UiScalePresetSignal{2.f, true});
    EXPECT_EQ(scaler.factors.back(), 2.f);
    applier->SetEnabled(false);
    bus.Fire(UiScalePresetSignal{0.75f, false});
    // A disabled applier drops the 0.75, so the last factor is still 2.
    EXPECT_EQ(scaler.factors.back(), 2.f);
    applier->SetEnabled(true);
    applier->settings.applyScale = false;
    bus.Fire(UiScalePresetSignal{0.75f, false});
    // The two entries are 1.5 from the start and 2 from the first signal. Enabling the component
    // again adds none, and neither does a signal while applyScale is off.
    EXPECT_EQ(scaler.factors.size(), 2u);
}

TEST_F(UiScaleApplierTest, ValueListenerRunsTheMatchingAction) {
    auto* other = Engine::GameObject::Create("listener");
    other->SetActive(false);
    auto* listener = other->AddComponent<ValueSignalListener>();
    listener->Connect(bus);
    std::vector<std::string> calls;
    listener->onTrue = [&] { calls.push_back("on"); };
    other->SetActive(true);
    bus.Fire(BoolValueSignal{true});
    bus.Fire(BoolValueSignal{false}); // no action wired: skipped
    // Wired after the first false signal, which is not replayed: only the next one gives "off".
    listener->onFalse = [&] { calls.push_back("off"); };
    bus.Fire(BoolValueSignal{false});
    other->SetActive(false);
    bus.Fire(BoolValueSignal{true});
    // The last true signal came while the object was inactive, so "on" appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"on", "off"}));
}

} // namespace
} // namespace Ostrane::Kavi7::App
