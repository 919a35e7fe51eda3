#pragma once

#include <optional>

namespace Ostrane::Kavi7::App {

// The debug catalog key: set unlock-all to the value, or toggle it without one.
struct CatalogKeySignal {
    std::optional<bool> value;
};

} // namespace Ostrane::Kavi7::App
