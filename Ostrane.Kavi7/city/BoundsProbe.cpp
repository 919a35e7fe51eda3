#include "Ostrane.Kavi7/city/BoundsProbe.h"

#include "Ostrane.Kavi7/city/Building.h"

namespace Ostrane::Kavi7::City {

Building* BoundsProbe::building() const {
    return owner.get();
}

void BoundsProbe::SetBuilding(Building* value) {
    owner = Engine::Ref<Building>(value);
}

} // namespace Ostrane::Kavi7::City
