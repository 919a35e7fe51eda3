#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Ostrane.Kavi7/city/ContentLoader.h"
#include "Ostrane.Kavi7/city/DefinitionRegistry.h"
#include "engine/scene/Prefab.h"

namespace Ostrane::Kavi7::Assets {

inline constexpr const char* BuildingRootId = "Roots/Building";
inline constexpr const char* PartRootId = "Roots/Part";

// The shipped city content's prefabs: building level models, ground cells and parts, simple models
// made of the engine's primitive meshes, and the roots the world grid places buildings and parts with.
// Registers them with the resources under "<folder>/Buildings/...", "<folder>/Cells/...",
// "<folder>/Parts/..." (as the content files name them) and "<folder>/Roots/..."; registering again
// replaces them. Returns the registered ids (paths below the folder).
//
// Level models carry their details (collision box, top, a seeded rooftop detail, one paintable window
// per storey); part models their socket (collider, placement rules) and a rotate handle, or for the two
// sky-link connectors a marker that stretches with the span.
std::vector<std::string> RegisterCityPrefabs(std::string_view folder = "City");

// The building root: the root component with its collision mesh, bounds, height, level visual and
// radius effects, in the order they are set up.
[[nodiscard]] Engine::Prefab BuildingRootPrefab();
[[nodiscard]] Engine::Prefab PartRootPrefab();

// The content loader as the shipped game configures it: the content folder, the empty-item picture,
// one image template per aspect ratio (1:1, 16:9, 1:2) and the material entries made from the poster
// pictures under the streaming assets. Needs RegisterCityPrefabs only for the catalog, not for this.
[[nodiscard]] City::ContentLoaderSettings CityContentSettings();

// The textures the shipped look presets name: colour lookups (lut_warm, lut_cool) and lens dirt
// (dirt_soft), from the resources folder.
[[nodiscard]] City::DefinitionRegistry CityLookRegistry();

} // namespace Ostrane::Kavi7::Assets
