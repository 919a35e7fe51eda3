#include "Ostrane.Kavi7/city/BuildingLookup.h"

namespace Ostrane::Kavi7::City {

// Until the building root lands there is nothing to find.
Building* FindStandingBuilding(const Engine::GameObject& object) {
    static_cast<void>(object);
    return nullptr;
}

} // namespace Ostrane::Kavi7::City
