#pragma once

#include <functional>

namespace Ostrane::Kavi7::Editing {
class IUnlockable;
}

namespace Ostrane::Kavi7::Screens {

// Shows the toast of an unlock (which pushes itself on the pointer stack) and calls `closed` when the
// player dismisses it. The toast notifier of the screens implements it.
class IToastNotifier {
public:
    virtual ~IToastNotifier() = default;
    virtual void ShowUnlock(const Editing::IUnlockable& unlockable, std::function<void()> closed) = 0;
};

} // namespace Ostrane::Kavi7::Screens
