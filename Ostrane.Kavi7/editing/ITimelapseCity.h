#pragma once

#include <vector>

namespace Ostrane::Kavi7::Editing {

// A building's height as the timelapse moves it: its height controller.
class IBuildingHeight {
public:
    virtual ~IBuildingHeight() = default;
    [[nodiscard]] virtual float Value() const = 0;
    [[nodiscard]] virtual float MinHeight() const = 0;
    [[nodiscard]] virtual float MaxHeight() const = 0;
    // Not instant: the building eases towards the value.
    virtual void SetValue(float height, bool instant) = 0;
};

// The city as the timelapse sees it. The world grid implements it (with the camera rig behind it).
class ITimelapseCity {
public:
    virtual ~ITimelapseCity() = default;
    // A snapshot of every building, in the grid's order; null for a building without a height
    // controller. Valid until the city changes.
    [[nodiscard]] virtual std::vector<IBuildingHeight*> BuildingHeights() = 0;
    // While locked the camera rig ignores the player's input.
    virtual void SetCameraInputLocked(bool locked) = 0;
};

} // namespace Ostrane::Kavi7::Editing
