/*
 * Implements the city editor and view interfaces with just enough behaviour for pointer picking.
 * Spawning a building creates an object with a box collider and a marker component, and Classify
 * reads the markers back from whatever object a ray has met; the ground gets its own marker in the
 * constructor. Spawning and removal meet in the buildings map, keyed by record id, while the
 * remaining edits do nothing, return an empty or false result, or throw.
 */
#pragma once

#include <map>
#include <memory>
#include <span>

#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "Ostrane.Kavi7/editing/ICityView.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Fakes {

// Stand-in for the world grid until it lands: a 40 × 40 ground and one box object per building, so the
// pointer rays find what the edits made.
class StandInCity final : public Editing::ICityEditor, public Editing::ICityView {
public:
    class GroundMark final : public Engine::Component {};
    class BuildingMark final : public Engine::Component {};

    StandInCity() {
        Engine::GameObject& ground = *Engine::GameObject::Create("Ground");
        // The box is 1 high and centred at y = -0.5, so its top face lies at y = 0.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<Engine::BoxCollider>()->SetSize({40, 1, 40});
        ground.AddComponent<GroundMark>();
    }

    bool IsAvailable() const override { return true; }
    void SpawnBuilding(const std::shared_ptr<City::BuildingRecord>& record, const Editing::PartRecords*,
                       bool) override {
        Engine::GameObject& object = *Engine::GameObject::Create("Building");
        // Raised by 1, half the box's height of 2, so a record at y = 0 gets a box from y = 0 to 2
        // that stands on the ground.
        object.transform().SetPosition(record->position + Engine::Vector3(0, 1, 0));
        object.AddComponent<Engine::BoxCollider>()->SetSize({1, 2, 1});
        object.AddComponent<BuildingMark>();
        // An id has one entry: spawning it again overwrites the reference, and RemoveBuilding acts
        // on the latest object.
        buildings[record->id] = Engine::Ref<Engine::GameObject>(&object);
    }
    void RemoveBuilding(const std::shared_ptr<City::BuildingRecord>& record, const Editing::PartRecords*) override {
        const auto found = buildings.find(record->id);
        if (found == buildings.end()) {
            throw Engine::KeyNotFoundException("no building " + record->id.ToString());
        }
        // Destroyed at once rather than at the end of the frame, so a ray cast right after the
        // edit no longer meets the box. The entry goes second because it is what leads to the
        // object.
        Engine::DestroyImmediate(found->second.get());
        buildings.erase(found);
    }
    Editing::PartRecords GetPartRecordsOfBuilding(const Engine::Guid&) const override { return {}; }
    void SpawnPart(const std::shared_ptr<City::PlacedItemRecord>&, bool) override {}
    void RemovePart(const std::shared_ptr<City::PlacedItemRecord>&, bool) override {}
    void SetBuildingHeight(const Engine::Guid&, float, bool) override {}
    void RotateBuilding(const Engine::Guid&, float) override {}
    void MoveBuilding(const Engine::Guid&, Engine::Vector3) override {}
    bool AffectCellsAroundPoints(std::span<const Engine::Vector3>, float, float) override { return false; }
    bool AffectCellsAroundPointsAlt(std::span<const Engine::Vector3>, float, float) override { return false; }
    void ApplyEffectAtPositions(const Engine::Guid&, std::span<const Engine::Vector3>, float, float) override {}
    void ApplyEffectAtPositionsAlt(const Engine::Guid&, std::span<const Engine::Vector3>, float, float) override {}
    Editing::IPartOptions& GetPart(const Engine::Guid& id) override {
        throw Engine::KeyNotFoundException("no part " + id.ToString());
    }

    Editing::CityObjectKinds Classify(const Engine::GameObject* object) const override {
        // A null object leaves the kinds as default-constructed.
        Editing::CityObjectKinds kinds;
        if (object != nullptr) {
            kinds.ground = object->GetComponent<GroundMark>() != nullptr;
            kinds.building = object->GetComponent<BuildingMark>() != nullptr;
        }
        return kinds;
    }
    void UpdateHoverHighlight(const Editing::PointerHit&) override {}

    std::map<Engine::Guid, Engine::Ref<Engine::GameObject>> buildings;
};

} // namespace Ostrane::Kavi7::Fakes
