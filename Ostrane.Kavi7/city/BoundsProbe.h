#pragma once

#include <array>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::City {

class Building;
class MeshBoundsHelper;

// The rotate handle on a building's root: the pivot, footprint corners and radius the rotate gizmo is
// drawn with, and the turn about the vertical axis. The building hands itself over when it is set up.
// Main thread only.
class BoundsProbe : public Engine::Behaviour {
public:
    // Looked up on the same object when not set.
    [[nodiscard]] MeshBoundsHelper* bounds() const;
    void SetBounds(MeshBoundsHelper* value);

    void Awake() override;

    // Above the level visual's top offset, halfway between the model's base and its top.
    [[nodiscard]] Engine::Vector3 GetPivot() const;
    // The collider footprint scaled by the level scale, at the pivot's height: (+x, +z), (−x, +z),
    // (−x, −z), (+x, −z) around the collider's centre.
    [[nodiscard]] std::array<Engine::Vector3, 4> GetCorners() const;
    // The larger of the footprint's width and depth, times the level scale.
    [[nodiscard]] float GetRadius() const;
    // Turns the building to the yaw (degrees), stores the rotation in its record and raises Moved.
    void SetAngle(float degrees);
    void SetLocked(bool value);
    [[nodiscard]] bool locked() const { return isLocked; }

    [[nodiscard]] Building* building() const;
    void SetBuilding(Building* value);

private:
    [[nodiscard]] float LevelScale() const;
    [[nodiscard]] float PivotHeight() const;

    Engine::Ref<MeshBoundsHelper> meshBounds;
    bool isLocked = false;
    Engine::Ref<Building> owner;
};

} // namespace Ostrane::Kavi7::City
