#pragma once

#include "Ostrane.Kavi7/app/IProfileStore.h"

namespace Ostrane::Kavi7::App {

// The save games and the profile. Only what the city content needs so far; the save manager grows it.
class ISaveService {
public:
    virtual ~ISaveService() = default;
    [[nodiscard]] virtual IProfileStore& Profile() = 0;
};

} // namespace Ostrane::Kavi7::App
