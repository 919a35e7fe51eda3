#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Collider;
class GameObject;
class Transform;
} // namespace Engine

namespace Ostrane::Kavi7::City {

class AttachSocket;
class BuildingPart;
class ICityWorld;
struct ItemDefinition;

// What a cell slot offers: the item itself, or the item with one of its child variants.
enum class ModuleOfferKind { Item = 0, Variant = 1 };

// A place in a cell variant where the city offers the player a locked item. Set up each time its cell
// shows the variant: when the item is still locked, the cell is lively enough, no building stands on
// the slot and an unlock notification is pending, it announces the offer to the world. Main thread only.
class ModuleSlot : public Engine::Behaviour {
public:
    static constexpr std::size_t HitCapacity = 10;
    static constexpr std::size_t SpawnedCapacity = 2;

    struct Settings {
        std::string itemId;
        ModuleOfferKind kind = ModuleOfferKind::Item;
        std::string variantId;     // offered when kind is Variant
        float minCellValue = 0.1f; // least cell level for an offer
        float blockRadius = 0.f;   // radius of the building test; 0 or less skips it
        int layerMask = ~0;        // layers of the building test
        Engine::Ref<Engine::Object> extra;
    };

    [[nodiscard]] const Settings& settings() const { return config; }
    void SetSettings(Settings value) { config = std::move(value); }

    // Called by the cell as it shows the slot's variant, with its level and its world. Clears what the
    // slot holds, then announces the offer when every gate opens. Errors (an unknown item, a kind out of
    // range) are logged through the catalog and leave the slot without an offer.
    void Setup(Engine::Component& cell, float cellValue, ICityWorld& world);
    // Takes the offer: spawns the item as a free-standing part at the slot. Throws
    // Engine::InvalidOperationException when the slot has nothing to offer.
    BuildingPart* Place();
    void MarkUsed() { used = true; }
    // The slot's object, or null once used.
    [[nodiscard]] Engine::GameObject* GetTargetObject() const;

    [[nodiscard]] Engine::Vector3 GetPosition() const;
    [[nodiscard]] Engine::Quaternion GetRotation() const;
    [[nodiscard]] float GetModelValue() const;
    // Whether a building that is not being removed stands within the radius.
    [[nodiscard]] bool IsBlocked(Engine::Vector3 position, float radius) const;

    [[nodiscard]] Engine::Component* cell() const;
    [[nodiscard]] const std::shared_ptr<ItemDefinition>& item() const { return offered; }
    [[nodiscard]] AttachSocket* model() const;
    [[nodiscard]] const std::vector<Engine::Ref<Engine::Transform>>& spawned() const { return spawnedList; }
    void SetSpawned(std::vector<Engine::Ref<Engine::Transform>> value) { spawnedList = std::move(value); }

private:
    void TrySetup(float cellValue, ICityWorld& world);
    [[nodiscard]] bool IsUnlocked(ICityWorld& world) const;

    Settings config;
    Engine::Ref<Engine::Component> owningCell;
    ICityWorld* cityWorld = nullptr; // the world grid outlives the cells and their slots
    std::shared_ptr<ItemDefinition> offered;
    Engine::Ref<AttachSocket> modelSocket;
    bool used = false;
    std::vector<Engine::Ref<Engine::Transform>> spawnedList;
};

} // namespace Ostrane::Kavi7::City
