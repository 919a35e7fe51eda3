#pragma once

#include <string>

namespace Ostrane::Kavi7::Screens {

// The texts a popup shows; either may be empty.
struct PopupContent {
    std::string first;
    std::string second;
};

} // namespace Ostrane::Kavi7::Screens
