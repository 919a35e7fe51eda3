#pragma once

namespace Ostrane::Kavi7::Screens {

// The open windows and popups of the interface.
class IWindowStack {
public:
    virtual ~IWindowStack() = default;
    [[nodiscard]] virtual bool AnyWindowOpen() const = 0;
};

} // namespace Ostrane::Kavi7::Screens
