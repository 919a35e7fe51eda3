#pragma once

#include "Ostrane.Kavi7/city/BoundsProbe.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingLevelVisual.h"
#include "Ostrane.Kavi7/city/HeightController.h"
#include "Ostrane.Kavi7/city/MeshBoundsHelper.h"
#include "Ostrane.Kavi7/city/PlacementProbe.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::Fakes {

// A building root as the tests' prefabs build it: the building, its probes, a mesh collider its level
// model fills, and the height and level components. Tests add their own components after these.
inline City::Building& AddBuildingRoot(Engine::GameObject& root) {
    auto* building = root.AddComponent<City::Building>();
    root.AddComponent<City::PlacementProbe>()->SetBuilding(building);
    root.AddComponent<City::BoundsProbe>()->SetBuilding(building);
    root.AddComponent<Engine::MeshCollider>();
    root.AddComponent<City::MeshBoundsHelper>();
    root.AddComponent<City::HeightController>();
    root.AddComponent<City::BuildingLevelVisual>();
    return *building;
}

} // namespace Ostrane::Kavi7::Fakes
