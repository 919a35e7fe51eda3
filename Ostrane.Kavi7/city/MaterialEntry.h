#pragma once

#include <memory>
#include <string>

#include "Ostran.Core/records/AspectRatio.h"
#include "engine/image/Texture2D.h"
#include "engine/render/Material.h"

namespace Ostrane::Kavi7::City {

// A material that option components choose by aspect ratio. Entries are compared by identity (the
// material); the material and its texture are shared by every holder of the entry.
struct MaterialEntry {
    int index = -1; // -1 when made at run time
    std::shared_ptr<Engine::Material> material;
    Ostran::Core::AspectRatio ratio;
    std::string name;
    std::shared_ptr<Engine::Texture2D> texture; // keeps an image material's picture alive

    bool operator==(const MaterialEntry& other) const { return material == other.material; }
};

} // namespace Ostrane::Kavi7::City
