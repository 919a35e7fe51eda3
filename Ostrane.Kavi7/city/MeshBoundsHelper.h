#pragma once

#include <utility>

#include "Ostrane.Kavi7/city/IBuildingChild.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class MeshCollider;
}

namespace Ostrane::Kavi7::City {

class BuildingLevelVisual;
class PartModelDetails;

// Holds the building's collision mesh (the level visual copies each model's mesh into it) and answers
// position queries for the other building components and the tools. Main thread only.
class MeshBoundsHelper : public Engine::Behaviour, public IBuildingChild {
public:
    // Looked up on the same object when not set.
    [[nodiscard]] Engine::MeshCollider* meshCollider() const;
    void SetMeshCollider(Engine::MeshCollider* value);
    [[nodiscard]] BuildingLevelVisual* levelVisual() const;
    void SetLevelVisual(BuildingLevelVisual* value);
    // Whether the pointer tools may grab the building; cleared while its height is locked.
    [[nodiscard]] bool interactive() const { return isInteractive; }
    void SetInteractive(bool value) { isInteractive = value; }

    void Awake() override;
    void Setup(Building& building) override;
    void OnPlaced(bool instant) override;
    void OnRemoved(bool instant) override;

    // World bounds of the collision mesh; empty without one.
    [[nodiscard]] Engine::Bounds GetColliderBounds() const;
    [[nodiscard]] PartModelDetails* CurrentModelDetails() const;
    [[nodiscard]] Engine::Vector3 GetTopPoint() const;
    [[nodiscard]] Engine::Vector3 GetAnchorPoint() const;
    // The top offsets of the lowest and the highest model the building can show.
    [[nodiscard]] std::pair<Engine::Vector3, Engine::Vector3> GetHeightRange() const;
    // Moves the shared mesh's vertices so its bounds centre on `centre`; every user of the mesh sees it.
    void RecentreMesh(Engine::Vector3 centre);

    [[nodiscard]] Building* building() const;

private:
    Engine::Ref<Engine::MeshCollider> collider;
    Engine::Ref<BuildingLevelVisual> visual;
    Engine::Ref<Building> owner;
    bool isInteractive = true;
};

} // namespace Ostrane::Kavi7::City
