#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::City {

class Building;
class MeshBoundsHelper;

// The move handle on a building's root: tells whether a point lies in the building's lower part, gives
// the handle's place on the ground and moves the building (keeping its height). The building hands
// itself over when it is set up. Main thread only.
class PlacementProbe : public Engine::Behaviour {
public:
    // Share of the building's height (times its level scale) that counts as its lower part.
    static constexpr float BaseShare = 0.33f;

    // Looked up on the same object when not set.
    [[nodiscard]] MeshBoundsHelper* bounds() const;
    void SetBounds(MeshBoundsHelper* value);

    void Awake() override;

    // point.y ≤ height × 0.33 × level scale; a building of height 0 has no lower part above the ground.
    [[nodiscard]] bool IsNearBase(Engine::Vector3 point) const;
    // The building's position on the ground (y = 0).
    [[nodiscard]] Engine::Vector3 GetHandlePosition() const;
    // Moves the building to the target's x and z, keeping its own y, writes the record and raises the
    // building's Moved. Without a building only the probe's object moves.
    void MoveTo(Engine::Vector3 target);
    // While locked the pointer tools leave the building alone (the bounds helper stops answering).
    void SetLocked(bool value);
    [[nodiscard]] bool locked() const { return isLocked; }

    [[nodiscard]] Building* building() const;
    void SetBuilding(Building* value);

private:
    Engine::Ref<MeshBoundsHelper> meshBounds;
    bool isLocked = false;
    Engine::Ref<Building> owner;
};

} // namespace Ostrane::Kavi7::City
