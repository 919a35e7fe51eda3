#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Ostrane.Kavi7/city/ContentLoader.h"
#include "Ostrane.Kavi7/city/DefinitionRegistry.h"

namespace Ostrane::Kavi7::Assets {

// The shipped city content's prefabs: building level models, ground cells and parts, simple models
// made of the engine's primitive meshes. Registers them with the resources under
// "<folder>/Buildings/...", "<folder>/Cells/..." and "<folder>/Parts/...", as the content files name
// them; registering again replaces them. Returns the registered ids (paths below the folder).
std::vector<std::string> RegisterCityPrefabs(std::string_view folder = "City");

// The content loader as the shipped game configures it: the content folder, the empty-item picture,
// one image template per aspect ratio (1:1, 16:9, 1:2) and the material entries made from the poster
// pictures under the streaming assets. Needs RegisterCityPrefabs only for the catalog, not for this.
[[nodiscard]] City::ContentLoaderSettings CityContentSettings();

// The textures the shipped look presets name: colour lookups (lut_warm, lut_cool) and lens dirt
// (dirt_soft), from the resources folder.
[[nodiscard]] City::DefinitionRegistry CityLookRegistry();

} // namespace Ostrane::Kavi7::Assets
