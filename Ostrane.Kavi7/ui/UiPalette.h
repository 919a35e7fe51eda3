#pragma once

#include <array>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/math/Color.h"

namespace Ostrane::Kavi7::Ui {

// The interface's six colours, one per colour role 0 to 5.
struct UiPalette {
    std::array<Engine::Color, 6> colours{};

    // Throws Engine::ArgumentOutOfRangeException for a role outside 0 to 5.
    [[nodiscard]] Engine::Color GetColor(int role) const {
        if (role < 0 || role >= static_cast<int>(colours.size())) {
            throw Engine::ArgumentOutOfRangeException("Colour role " + std::to_string(role) +
                                                      " is outside the palette's roles 0 to 5");
        }
        return colours[static_cast<size_t>(role)];
    }
};

} // namespace Ostrane::Kavi7::Ui
