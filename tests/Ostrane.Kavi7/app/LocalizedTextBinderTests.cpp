/*
 * Checks which text a binder hands to its window service when a tooltip is asked for, and when a
 * hide is passed on. A recording service collects the shown texts and the hides in one list, so a
 * test compares a whole sequence at once. The fixture connects a fresh binder to that recorder
 * before each test.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/app/LocalizedTextBinder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace Ostrane::Kavi7::App {
namespace {

class Tooltips final : public IWindowService {
public:
    float CurrentScaleFactor() const override { return 1.f; }
    std::vector<std::string> ScalePresets() const override { return {"scale.small", "scale.normal", "scale.large"}; }
    void SetScalePreset(int, bool) override {}
    int StoredScalePreset() const override { return 0; }
    int ShowDialog(Ostran::Core::PopupRequest) override { return 0; }
    void CloseDialog(int) override {}
    void ShowTooltip(std::string_view text) override { shown.emplace_back(text); }
    // A hide lands in the same list as the texts, so its place among them is checked as well.
    void HideTooltip() override { shown.emplace_back("(hidden)"); }
    std::vector<std::string> shown;
};

class LocalizedTextBinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        binder = Engine::GameObject::Create("label")->AddComponent<LocalizedTextBinder>();
        binder->Connect(windows);
    }
    void TearDown() override { Engine::Lifecycle::ResetAll(); }

    Tooltips windows;
    LocalizedTextBinder* binder = nullptr;
};

TEST_F(LocalizedTextBinderTest, ShowsTheLocalisedTextElseTheRawOne) {
    binder->SetText("raw");
    binder->ShowTooltip();
    binder->SetLocalized([] { return std::string("übersetzt"); });
    binder->ShowTooltip();
    // An empty result counts as no localised text, so the third tooltip falls back to "raw".
    binder->SetLocalized([] { return std::string(); });
    binder->ShowTooltip();
    binder->HideTooltip();
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"raw", "übersetzt", "raw", "(hidden)"}));
}

TEST_F(LocalizedTextBinderTest, NothingToShowShowsAndHidesNothing) {
    // No tooltip has been shown at this point, so the hide must not reach the service.
    binder->HideTooltip();
    binder->SetText("");
    binder->ShowTooltip();
    binder->HideTooltip();
    EXPECT_TRUE(windows.shown.empty());
}

} // namespace
} // namespace Ostrane::Kavi7::App
