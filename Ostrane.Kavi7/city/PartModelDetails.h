#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Ostran.Core/records/IWeighted.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class GameObject;
class Material;
} // namespace Engine

namespace Ostrane::Kavi7::Camera {
class PlacementEffect;
}

namespace Ostrane::Kavi7::City {

class Building;
class BuildingModuleSlot;
class PartBehaviour;

// A detail the roll makes only when it keeps it: one mesh in one material at a pose on the model. About
// half of the details are dropped, and making them only to destroy them at once cost every model two
// objects' worth of work. Shared by every model of one prefab.
struct DetailModel {
    std::string name;
    Engine::Vector3 localPosition;
    Engine::Vector3 localScale = Engine::Vector3::one;
    Engine::Mesh* mesh = nullptr; // a shared primitive, alive for the program's life
    std::shared_ptr<Engine::Material> material;
};

// A decorative detail of a level model that a seeded roll keeps or destroys.
struct DetailToggle : Ostran::Core::IWeighted {
    Engine::Ref<Engine::GameObject> target;
    // Without a target, what the roll makes under the model if it keeps the detail; it then becomes the target.
    std::shared_ptr<const DetailModel> model;
    float weight = 1.f;
    bool heightGated = false; // kept details start hidden and show once above minHeight
    float minHeight = 1.f;    // world y

    // One draw in [0, 1] times the weight and the factor.
    [[nodiscard]] float Weight(float factor) override;
};

// A piece the radius brush switches, with its height gate.
struct PieceEntry {
    Engine::Ref<PartBehaviour> behaviour;
    bool heightGated = false;
    float minHeight = 1.f; // world y
};

// The root component of a building's level model (the model the level visual swaps as the building
// grows): keeps a seeded share of the decorative details, gates details and brushable pieces by world
// height, sets up the model's module slots, plays the placement effects and, when the model goes, the
// demolish sequence. Main thread only.
class PartModelDetails : public Engine::Behaviour {
public:
    struct Settings {
        Engine::Vector3 topOffset; // the model's top, from the building's position
        float scale = 1.f;         // how much wider than its collider the building's handles are drawn
        float density = 0.5f;      // the share of details kept
        std::vector<DetailToggle> details;
        std::vector<PieceEntry> pieces; // in the order the radius brush walks them
        std::vector<Engine::Ref<BuildingModuleSlot>> moduleSlots;
        std::vector<Engine::Ref<Camera::PlacementEffect>> placementEffects;
        std::vector<Engine::Ref<Camera::PlacementEffect>> demolishEffects;
    };

    [[nodiscard]] const Settings& settings() const { return config; }
    [[nodiscard]] Settings& settings() { return config; }
    void SetSettings(Settings value) { config = std::move(value); }

    // The mesh previews use, may be null; GetMesh falls back to the collider's.
    [[nodiscard]] Engine::Mesh* mesh() const { return modelMesh.get(); }
    void SetMesh(Engine::Mesh* value) { modelMesh = Engine::Ref<Engine::Mesh>(value); }
    [[nodiscard]] Engine::MeshCollider* meshCollider() const { return collider.get(); }
    void SetMeshCollider(Engine::MeshCollider* value) { collider = Engine::Ref<Engine::MeshCollider>(value); }
    [[nodiscard]] Engine::Mesh* GetMesh() const;
    [[nodiscard]] Engine::Vector3 topOffset() const { return config.topOffset; }
    [[nodiscard]] float scale() const { return config.scale; }

    // Right after the level visual instantiated the model: rolls the details from the building's id (so
    // every model of one building, and the building after a reload, keeps the same ones), sets up the
    // module slots and, unless instant, plays the placement effects when the record asks for them.
    void Init(Building& building, bool instant);
    // The building's height changed but the model stays: re-tests the height gates.
    void Refresh(bool instant);
    // Detaches the model (keeping its world pose) so the next one can take its place, plays the
    // demolish effects together and destroys the model when they are done (at once when instant, the
    // effects still asked to play).
    void Demolish(bool destroyWhenDone, bool instant);

    void ApplyDetails(int seed);
    void SetupModuleSlots(Building& building);
    void PlayPlacementEffects();

    [[nodiscard]] const std::vector<DetailToggle>& shownDetails() const { return kept; }
    [[nodiscard]] Building* building() const;

private:
    void WarnEmptyEffect() const;

    Engine::Ref<Engine::Mesh> modelMesh;
    Engine::Ref<Engine::MeshCollider> collider;
    Settings config;
    std::vector<DetailToggle> kept;
    Engine::Ref<Building> owner;
};

} // namespace Ostrane::Kavi7::City
