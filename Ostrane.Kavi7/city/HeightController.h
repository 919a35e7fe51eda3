#pragma once

#include "Ostrane.Kavi7/city/IBuildingChild.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::City {

class MeshBoundsHelper;
struct BuildingRecord;

// Keeps a building's height value (a world y) within the span of its models' tops, smooths animated
// changes, derives the level in [0, 1] and raises Building::HeightChanged. The value and the level live
// in the building record. Main thread only.
class HeightController : public Engine::Behaviour, public IBuildingChild {
public:
    // Looked up on the same object when not set.
    [[nodiscard]] MeshBoundsHelper* bounds() const;
    void SetBounds(MeshBoundsHelper* value);
    // Margin below the collider's top for IsAboveTop.
    [[nodiscard]] float topMargin() const { return margin; }
    void SetTopMargin(float value) { margin = value; }
    // Share of the remaining way an animated set moves.
    [[nodiscard]] float smoothing() const { return smoothingFactor; }
    void SetSmoothing(float value) { smoothingFactor = value; }

    void Awake() override;
    // Takes the range from the lowest and highest models' tops; a record saved at height 0 starts at
    // the bottom of the range.
    void Setup(Building& building) override;
    // Applies the stored height again.
    void OnPlaced(bool instant) override;
    void OnRemoved(bool instant) override;

    // Clamps the value into the range (above the locked minimum while a module offer is pending),
    // moves part of the way unless instant, stores value and level and raises HeightChanged. Throws
    // Engine::InvalidOperationException before the set-up.
    void SetValue(float value, bool instant);
    void Reapply(bool instant);
    // While a module offer waits, the building cannot go below the height it had when the offer came.
    void LockMinToCurrent();

    [[nodiscard]] float Level() const;
    [[nodiscard]] float Value() const;
    // (min, max) of the height value; a building whose models all share one top has an empty range.
    [[nodiscard]] Engine::Vector2 range() const { return heightRange; }
    [[nodiscard]] float lockedMin() const { return lockedMinimum; }
    [[nodiscard]] Engine::Vector3 GetMinPosition() const;
    [[nodiscard]] Engine::Vector3 GetMaxPosition() const;
    [[nodiscard]] Engine::Vector3 GetTopPosition() const;
    [[nodiscard]] bool IsAboveTop(Engine::Vector3 point) const;
    [[nodiscard]] bool locked() const { return isLocked; }
    void SetLocked(bool value);

    [[nodiscard]] Building* building() const;

private:
    [[nodiscard]] BuildingRecord& RequireRecord() const;

    Engine::Ref<MeshBoundsHelper> meshBounds;
    float margin = 0.5f;
    float smoothingFactor = 0.1f;
    bool isLocked = false;
    Engine::Ref<Building> owner;
    Engine::Vector2 heightRange;
    float lockedMinimum = 0.f;
    Engine::EventToken offerToken;
};

} // namespace Ostrane::Kavi7::City
