#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::City {

class Building;

// Marks the object the world grid moves when a building is dragged, and the building it belongs to (whose
// height the move keeps). The building prefab sets it up.
class PlacementProbe : public Engine::Behaviour {
public:
    [[nodiscard]] Building* building() const;
    void SetBuilding(Building* value);

private:
    Engine::Ref<Building> owner;
};

} // namespace Ostrane::Kavi7::City
