#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Ostrane::Kavi7::Ui {

// A stepper widget over a list of options, as the settings pages use it: the owner keeps the option
// values, the stepper shows their labels and the chosen index.
class IOptionStepper {
public:
    virtual ~IOptionStepper() = default;
    // Shows the title and the labels and starts at `startIndex` (-1 when none applies); clears the
    // changed flag.
    virtual void Setup(std::string title, std::vector<std::string> labels, int startIndex) = 0;
    [[nodiscard]] virtual int Index() const = 0;
    // True once the player stepped since the last Setup.
    [[nodiscard]] virtual bool Changed() const = 0;
    // Runs with the new index on every step.
    virtual void SetValueChanged(std::function<void(int index)> handler) = 0;
};

// A button of a settings page.
class IMenuButton {
public:
    virtual ~IMenuButton() = default;
    [[nodiscard]] virtual bool Interactable() const = 0;
    virtual void SetInteractable(bool interactable) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetOnClick(std::function<void()> action) = 0;
};

} // namespace Ostrane::Kavi7::Ui
