#pragma once

namespace Ostrane::Kavi7::City {

class Building;
class BuildingPart;

// A component on a building object or below it that the building sets up and tells about its placement
// and removal, in that order. A set-up that throws aborts the spawn: the world grid then destroys the
// half-made building, so Setup must not leave state outside the building behind before it throws.
class IBuildingChild {
public:
    virtual ~IBuildingChild() = default;
    virtual void Setup(Building& building) = 0;
    virtual void OnPlaced(bool instant) = 0;
    virtual void OnRemoved(bool instant) = 0;
};

// The same contract for the components on a part model's root object.
class IPartChild {
public:
    virtual ~IPartChild() = default;
    virtual void Setup(BuildingPart& part) = 0;
    virtual void OnPlaced(bool instant) = 0;
    virtual void OnRemoved(bool instant) = 0;
};

} // namespace Ostrane::Kavi7::City
