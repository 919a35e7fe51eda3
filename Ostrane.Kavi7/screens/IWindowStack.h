#pragma once

#include <utility>

namespace Ostrane::Kavi7::Screens {

// The open windows and popups of the interface.
class IWindowStack {
public:
    virtual ~IWindowStack() = default;
    [[nodiscard]] virtual bool AnyWindowOpen() const = 0;
    // The value ranges (min, max) of the settings menu's two camera sliders.
    [[nodiscard]] virtual std::pair<float, float> CameraSpeedRange() const = 0;
    [[nodiscard]] virtual std::pair<float, float> CameraPointerSpeedRange() const = 0;
};

} // namespace Ostrane::Kavi7::Screens
