#pragma once

namespace Ostrane::Kavi7::Screens {

// Whether the in-game toolbar may show at all (its Show and Hide do nothing while it may not). The
// toolbar panel implements it.
class IToolbarAvailability {
public:
    virtual ~IToolbarAvailability() = default;
    virtual void SetAvailable(bool available) = 0;
};

} // namespace Ostrane::Kavi7::Screens
