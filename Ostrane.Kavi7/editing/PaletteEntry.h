#pragma once

#include <string>

namespace Ostrane::Kavi7::Editing {

// A palette choice of the palette picker: a definition to place, or a random one.
struct PaletteEntry {
    static constexpr int PickDefinition = 0;
    static constexpr int PickRandom = 1;

    std::string definitionId;
    int kind = PickDefinition;
};

} // namespace Ostrane::Kavi7::Editing
