#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/tween/Tween.h"

namespace Ostrane::Kavi7::City {
class Building;
class BuildingPart;
} // namespace Ostrane::Kavi7::City

namespace Ostrane::Kavi7::Camera {

// An effect a model prefab lists for its placement or demolition (material fades, scale pops, ...).
// Each play returns the tween it started, or an empty Tween (not active) when it has nothing to play;
// the effects scale their durations by the building record's effect time scale. Main thread only.
class PlacementEffect : public Engine::Behaviour {
public:
    virtual Engine::Tween PlayOnBuilding(City::Building& building) = 0;
    virtual Engine::Tween PlayOnPart(City::BuildingPart& part) = 0;
};

} // namespace Ostrane::Kavi7::Camera
