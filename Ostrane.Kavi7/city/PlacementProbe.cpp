#include "Ostrane.Kavi7/city/PlacementProbe.h"

#include "Ostrane.Kavi7/city/Building.h"

namespace Ostrane::Kavi7::City {

Building* PlacementProbe::building() const {
    return owner.get();
}

void PlacementProbe::SetBuilding(Building* value) {
    owner = Engine::Ref<Building>(value);
}

} // namespace Ostrane::Kavi7::City
