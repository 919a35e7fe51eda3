#pragma once

namespace Ostrane::Kavi7::Screens {

// The in-game toolbar as the session drives it. Both calls do nothing while the toolbar is not
// available, and Show only acts on a hidden toolbar, Hide only on a shown one.
class IToolbar {
public:
    virtual ~IToolbar() = default;
    virtual void Show(bool instant) = 0;
    virtual void Hide(bool instant) = 0;
};

} // namespace Ostrane::Kavi7::Screens
