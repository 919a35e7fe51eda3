#pragma once

#include "Ostrane.Kavi7/app/IProfileStore.h"

namespace Ostrane::Kavi7::App {

// The save games and the profile. Only what the city content needs so far; the save manager grows it.
class ISaveService {
public:
    virtual ~ISaveService() = default;
    [[nodiscard]] virtual IProfileStore& Profile() = 0;
    // Set by every new edit of the city, cleared when the city is saved; a set flag asks before quitting.
    virtual void SetUnsavedChanges(bool value) = 0;
    [[nodiscard]] virtual bool HasUnsavedChanges() const = 0;
};

} // namespace Ostrane::Kavi7::App
