#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/Texture2D.h"

namespace Ostrane::Kavi7::City {

// A picture the look presets name: colour lookups in the first list, lens dirt in the second.
struct NamedTexture {
    std::shared_ptr<Engine::Texture2D> value;
    std::string name;
};

class DefinitionRegistry {
public:
    std::vector<NamedTexture> firstList;  // colour lookup textures
    std::vector<NamedTexture> secondList; // bloom dirt textures

    // The first entry with exactly that name, or null with a warning naming it. Valid while the list is
    // unchanged.
    [[nodiscard]] const NamedTexture* FindInFirstList(std::string_view name) const;
    [[nodiscard]] const NamedTexture* FindInSecondList(std::string_view name) const;
};

} // namespace Ostrane::Kavi7::City
