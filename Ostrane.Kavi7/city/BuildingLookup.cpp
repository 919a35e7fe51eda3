#include "Ostrane.Kavi7/city/BuildingLookup.h"

#include "Ostrane.Kavi7/city/Building.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::City {

Building* FindStandingBuilding(const Engine::GameObject& object) {
    Building* building = object.GetComponent<Building>();
    return building != nullptr && !building->removed() ? building : nullptr;
}

} // namespace Ostrane::Kavi7::City
