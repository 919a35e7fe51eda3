#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class GameObject;
class Transform;
} // namespace Engine

namespace Ostrane::Kavi7::City {

class AttachSocket;
class Building;
class BuildingPart;
struct ItemDefinition;

// A place in a building model where the city offers the player a locked item, once per building and
// slot: the offer is remembered in the building record's choices under the slot's choice key, and while
// it waits the building cannot be lowered below its height when the offer came. Main thread only.
class BuildingModuleSlot : public Engine::Behaviour {
public:
    static constexpr std::size_t SpawnedCapacity = 2;

    [[nodiscard]] const std::string& itemId() const { return offeredItem; }
    void SetItemId(std::string value) { offeredItem = std::move(value); }

    // Called by the model's details as the model is set up. A slot already done for the building, or one
    // seen for the first time on a building restored from a save, stays quiet. Errors (unknown item, no
    // model) are logged through the catalog and leave the slot without an offer.
    void Setup(Building& building);
    // Takes the offer: spawns the item as a part of the building at the slot and marks the slot done.
    // Throws Engine::InvalidOperationException when the slot has no item to offer (its set-up failed).
    BuildingPart* Place();

    // The slot object's name, its sibling index and the item id, run together.
    [[nodiscard]] std::string GetChoiceKey() const;
    [[nodiscard]] Engine::Vector3 GetPosition() const;
    [[nodiscard]] Engine::Quaternion GetRotation() const;
    // The model's value, -1 without a model.
    [[nodiscard]] float GetModelValue() const;
    [[nodiscard]] Engine::GameObject* GetTargetObject() const;

    [[nodiscard]] Building* building() const;
    [[nodiscard]] const std::shared_ptr<ItemDefinition>& item() const { return offered; }
    // The item model's socket on its prefab template; null without a model.
    [[nodiscard]] AttachSocket* model() const;
    [[nodiscard]] const std::vector<Engine::Ref<Engine::Transform>>& spawned() const { return spawnedList; }

private:
    void TrySetup(Building& building);

    std::string offeredItem;
    Engine::Ref<Building> owner;
    std::shared_ptr<ItemDefinition> offered;
    Engine::Ref<AttachSocket> modelSocket;
    std::vector<Engine::Ref<Engine::Transform>> spawnedList;
};

} // namespace Ostrane::Kavi7::City
