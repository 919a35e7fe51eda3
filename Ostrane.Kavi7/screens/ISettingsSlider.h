#pragma once

#include <string>

#include "Ostrane.Kavi7/app/Setting.h"

namespace Ostrane::Kavi7::Screens {

// A labelled slider of the settings pages.
class ISettingsSlider {
public:
    virtual ~ISettingsSlider() = default;
    // Shows the label and the setting's value within [min, max] and writes the setting whenever it moves.
    virtual void Bind(std::string label, App::Setting<float>& setting, float min, float max) = 0;
    // The same without a setting: shows the start value and clears the changed flag.
    virtual void BindValue(std::string label, float min, float max, float start) = 0;
    [[nodiscard]] virtual float Value() const = 0;
    // True once the player moved it since the last BindValue.
    [[nodiscard]] virtual bool Changed() const = 0;
};

} // namespace Ostrane::Kavi7::Screens
