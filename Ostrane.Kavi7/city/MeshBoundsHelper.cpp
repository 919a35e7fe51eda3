/*
 * Answers where a building's model is and how high it reaches, and can move its collision mesh.
 * Bounds come from the mesh collider, while points and heights are passed on from the level
 * visual. Both are held as Refs, set from outside or found by Awake on the same object, and either
 * may be absent. Every query therefore has a fallback and can be called before they are known.
 */
#include "Ostrane.Kavi7/city/MeshBoundsHelper.h"

#include <vector>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingLevelVisual.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

Engine::MeshCollider* MeshBoundsHelper::meshCollider() const {
    return collider.get();
}

void MeshBoundsHelper::SetMeshCollider(Engine::MeshCollider* value) {
    collider = Engine::Ref<Engine::MeshCollider>(value);
}

BuildingLevelVisual* MeshBoundsHelper::levelVisual() const {
    return visual.get();
}

void MeshBoundsHelper::SetLevelVisual(BuildingLevelVisual* value) {
    visual = Engine::Ref<BuildingLevelVisual>(value);
}

// Only fills what is still unset, so components assigned beforehand are kept.
void MeshBoundsHelper::Awake() {
    if (!collider) {
        collider = Engine::Ref<Engine::MeshCollider>(GetComponent<Engine::MeshCollider>());
    }
    if (!visual) {
        visual = Engine::Ref<BuildingLevelVisual>(GetComponent<BuildingLevelVisual>());
    }
}

void MeshBoundsHelper::Setup(Building& building) {
    owner = Engine::Ref<Building>(&building);
}

void MeshBoundsHelper::OnPlaced(bool instant) {
    static_cast<void>(instant);
}

void MeshBoundsHelper::OnRemoved(bool instant) {
    static_cast<void>(instant);
}

// Without a collider the result is default bounds, which a caller cannot tell from a real answer
// by type.
Engine::Bounds MeshBoundsHelper::GetColliderBounds() const {
    const Engine::MeshCollider* meshCollider = collider.get();
    return meshCollider != nullptr ? meshCollider->bounds() : Engine::Bounds{};
}

PartModelDetails* MeshBoundsHelper::CurrentModelDetails() const {
    const BuildingLevelVisual* levelVisual = visual.get();
    return levelVisual != nullptr ? levelVisual->details() : nullptr;
}

// Falls back to the object's own position, so a caller gets a usable place even without a level
// visual.
Engine::Vector3 MeshBoundsHelper::GetTopPoint() const {
    const BuildingLevelVisual* levelVisual = visual.get();
    return levelVisual != nullptr ? levelVisual->GetTopPoint() : transform().position();
}

Engine::Vector3 MeshBoundsHelper::GetAnchorPoint() const {
    const BuildingLevelVisual* levelVisual = visual.get();
    return levelVisual != nullptr ? levelVisual->GetAnchorPoint() : transform().position();
}

// The first value belongs to the lowest visual, the second to the highest. Both are top offsets,
// not world positions, and each falls back to zero separately.
std::pair<Engine::Vector3, Engine::Vector3> MeshBoundsHelper::GetHeightRange() const {
    const BuildingLevelVisual* levelVisual = visual.get();
    if (levelVisual == nullptr) {
        return {};
    }
    const PartModelDetails* lowest = levelVisual->GetLowestVisual();
    const PartModelDetails* highest = levelVisual->GetHighestVisual();
    return {lowest != nullptr ? lowest->topOffset() : Engine::Vector3::zero,
            highest != nullptr ? highest->topOffset() : Engine::Vector3::zero};
}

// Moves every vertex by one shift, so the shape is unchanged: with the bounds centred on (2, 1, 0)
// and a wanted centre of (0, 0, 0), each vertex moves by (-2, -1, 0). The mesh is the shared one,
// so whatever else uses it moves too.
void MeshBoundsHelper::RecentreMesh(Engine::Vector3 centre) {
    Engine::MeshCollider* meshCollider = collider.get();
    Engine::Mesh* mesh = meshCollider != nullptr ? meshCollider->sharedMesh() : nullptr;
    if (mesh == nullptr) {
        return;
    }
    const Engine::Vector3 shift = centre - mesh->bounds().center;
    std::vector<Engine::Vector3> vertices = mesh->vertices();
    for (Engine::Vector3& vertex : vertices) {
        vertex = vertex + shift;
    }
    mesh->SetVertices(vertices);
    // The next call measures its shift from these bounds; left stale, they would make it apply the
    // same shift twice.
    mesh->RecalculateBounds();
    // The collider keeps the triangles it was given; hand it the moved mesh again.
    meshCollider->SetSharedMesh(mesh);
}

Building* MeshBoundsHelper::building() const {
    return owner.get();
}

} // namespace Ostrane::Kavi7::City
