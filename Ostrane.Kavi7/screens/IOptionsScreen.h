#pragma once

namespace Ostrane::Kavi7::Screens {

// A component of the options screen the session opens in menu mode: it stops the behaviour it is
// linked to while the game is paused over it.
class IOptionsScreen {
public:
    virtual ~IOptionsScreen() = default;
    virtual void DisableLinkedBehaviour() = 0;
    virtual void EnableLinkedBehaviour() = 0;
};

} // namespace Ostrane::Kavi7::Screens
