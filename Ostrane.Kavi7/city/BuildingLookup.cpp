#include "Ostrane.Kavi7/city/BuildingLookup.h"

#include <unordered_map>

#include "Ostrane.Kavi7/city/Building.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::City {

namespace {

// Buildings per object that has any. The address is only compared, never followed: a building forgets
// its object before the object goes.
std::unordered_map<const Engine::GameObject*, int>& BuildingObjects() {
    static std::unordered_map<const Engine::GameObject*, int> objects;
    return objects;
}

} // namespace

void NoteBuildingObject(const Engine::GameObject& object) {
    ++BuildingObjects()[&object];
}

void ForgetBuildingObject(const Engine::GameObject& object) {
    auto& objects = BuildingObjects();
    const auto found = objects.find(&object);
    if (found != objects.end() && --found->second <= 0) {
        objects.erase(found);
    }
}

Building* FindStandingBuilding(const Engine::GameObject& object) {
    if (!BuildingObjects().contains(&object)) {
        return nullptr;
    }
    Building* building = object.GetComponent<Building>();
    return building != nullptr && !building->removed() ? building : nullptr;
}

} // namespace Ostrane::Kavi7::City
