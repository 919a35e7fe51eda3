/*
 * Replaces the settings screen's controls and its localisation with plain objects that hold their
 * state in public fields. The code under test sets a control up and hands it a handler or a
 * setting; the test then moves the control, which records the new value before passing it on.
 */
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Ostrane.Kavi7/app/ILocalisationService.h"
#include "Ostrane.Kavi7/app/Setting.h"
#include "Ostrane.Kavi7/screens/ISettingsSlider.h"
#include "Ostrane.Kavi7/ui/IOptionStepper.h"

namespace Ostrane::Kavi7::Fakes {

using App::ILocalisationService;
using App::Setting;
using App::TextCategory;

// Widgets that remember what they were given; a test steps them as the player would.
class Stepper final : public Ui::IOptionStepper {
public:
    // Clears `changed` but keeps the handler, so a second set-up still reports to the handler
    // given earlier.
    void Setup(std::string text, std::vector<std::string> options, int startIndex) override {
        title = std::move(text);
        labels = std::move(options);
        index = startIndex;
        changed = false;
    }
    int Index() const override { return index; }
    bool Changed() const override { return changed; }
    void SetValueChanged(std::function<void(int)> handler) override { onChange = std::move(handler); }
    // The index isn't checked against the labels. Both fields are updated before the handler runs,
    // so a handler that reads Index() sees the new choice.
    void Step(int to) {
        index = to;
        changed = true;
        if (onChange) {
            onChange(to);
        }
    }

    std::string title;
    std::vector<std::string> labels;
    int index = -2;
    bool changed = false;
    std::function<void(int)> onChange;
};

// The limits passed at binding are dropped, so Move accepts values outside them.
class Slider final : public Screens::ISettingsSlider {
public:
    // Keeps a pointer to the setting, which must outlive the slider's use. Move writes through it
    // at once.
    void Bind(std::string, Setting<float>& setting, float, float) override {
        bound = &setting;
        value = setting.Value();
    }
    // Copies a start value with no setting behind it; the caller learns of a move through Value()
    // and Changed().
    void BindValue(std::string, float, float, float start) override {
        value = start;
        changed = false;
    }
    float Value() const override { return value; }
    bool Changed() const override { return changed; }
    void Move(float to) {
        value = to;
        changed = true;
        if (bound != nullptr) {
            bound->SetValue(to);
        }
    }

    Setting<float>* bound = nullptr;
    float value = 0.f;
    bool changed = false;
};

// A test presses it by calling `click` directly, which neither `interactable` nor `visible`
// prevents.
class Button final : public Ui::IMenuButton {
public:
    bool Interactable() const override { return interactable; }
    void SetInteractable(bool value) override { interactable = value; }
    void SetVisible(bool value) override { visible = value; }
    void SetOnClick(std::function<void()> action) override { click = std::move(action); }
    bool interactable = true;
    bool visible = true;
    std::function<void()> click;
};

// Takes any locale code, listed or not.
class Locales final : public ILocalisationService {
public:
    const std::vector<std::string>& GetLocales() override { return codes; }
    std::string CurrentLocale() const override { return current; }
    bool IsReady() const override { return true; }
    void SetLocale(std::string_view code) override { current = std::string(code); }
    // Returns the key as the text, so a test can compare keys whatever the locale; with an
    // argument, "score" and "5" give "score 5".
    std::string GetLocalizedString(std::string_view key, TextCategory) override { return std::string(key); }
    std::string GetLocalizedString(std::string_view key, TextCategory, std::string_view argument) override {
        return std::string(key) + " " + std::string(argument);
    }
    std::vector<std::string> codes{"en", "de", "fr"};
    std::string current = "en";
};

} // namespace Ostrane::Kavi7::Fakes
