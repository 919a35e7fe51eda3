#pragma once

#include <vector>

#include "Ostrane.Kavi7/city/IBuildingChild.h"
#include "engine/core/Event.h"
#include "engine/core/Guid.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Transform;
}

namespace Ostrane::Kavi7::City {

class BuildingLevelVisual;
class PartModelDetails;

// The building component through which the brush tools switch the pieces of the current level model
// on and off around a point. The switched-on pieces' local positions live in the building record, so
// they come back after a model swap or a reload. Main thread only.
class RadiusEffectHost : public Engine::Behaviour, public IBuildingChild {
public:
    static constexpr std::size_t ResultsCapacity = 16;

    // Distance under which a stored position matches a piece.
    [[nodiscard]] float threshold() const { return matchThreshold; }
    void SetThreshold(float value) { matchThreshold = value; }
    // Looked up on the same object when not set.
    [[nodiscard]] BuildingLevelVisual* levelVisual() const;
    void SetLevelVisual(BuildingLevelVisual* value);

    // Subscribes to the level visual's model changes.
    void Setup(Building& building) override;
    void OnPlaced(bool instant) override;
    // Hides every piece of the current model.
    void OnRemoved(bool instant) override;

    // Switches on the pieces within the radius that are off and allowed, and stores their positions; a
    // value of 0 is instant, any other is the pieces' duration scale. True when any piece changed.
    // Without a model nothing changes.
    bool ApplyAt(Engine::Vector3 point, float radius, float value);
    // Switches off the pieces within the radius that are on and allowed, and forgets every stored
    // position near each of them.
    bool ApplyAtAlt(Engine::Vector3 point, float radius, float value);
    // The allowed pieces within the radius (only those on, or only those off, when asked). The list is
    // shared by every host and valid until the next call on any host; empty without a model.
    const std::vector<Engine::Transform*>& CollectItems(Engine::Vector3 point, float radius, bool onlyOn, bool onlyOff);
    // Asked by each piece as it initialises: whether a stored position lies near its local position.
    // A match stores the position too unless it is already stored exactly; switching the piece off
    // later forgets every stored position near it.
    bool MatchStoredPosition(Engine::Vector3 localPosition);
    // Adopts a new model's details: hides the old pieces at once and initialises the new ones.
    void SetDetails(PartModelDetails& details, bool instant);
    void ResetAll(bool instant);

    [[nodiscard]] Building* building() const;
    [[nodiscard]] PartModelDetails* details() const;
    [[nodiscard]] Engine::Guid GetOwnerId() const;
    // The building record's brushed positions (empty before the set-up).
    [[nodiscard]] const std::vector<Engine::Vector3>& GetStoredPositions() const;

private:
    [[nodiscard]] std::vector<Engine::Vector3>* StoredPositions() const;
    void ForgetNear(Engine::Vector3 localPosition);

    float matchThreshold = 0.5f;
    Engine::Ref<BuildingLevelVisual> visual;
    Engine::Ref<Building> owner;
    Engine::Ref<PartModelDetails> current;
    Engine::EventToken modelToken;
};

} // namespace Ostrane::Kavi7::City
