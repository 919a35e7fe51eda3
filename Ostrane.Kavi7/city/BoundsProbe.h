#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::City {

class Building;

// Marks the object the world grid turns when a building is rotated, and the building it belongs to. The
// building prefab sets it up.
class BoundsProbe : public Engine::Behaviour {
public:
    [[nodiscard]] Building* building() const;
    void SetBuilding(Building* value);

private:
    Engine::Ref<Building> owner;
};

} // namespace Ostrane::Kavi7::City
