/*
 * Decides whether a cell slot offers the player a locked item, and spawns that item when the offer
 * is taken. Setup clears the slot and runs TrySetup, which passes the gates in turn and then
 * stores the item definition and its model socket and announces the slot to the world. Place
 * builds its part from that stored definition, so it needs a Setup that made an offer.
 */
#include "Ostrane.Kavi7/city/ModuleSlot.h"

#include <exception>

#include "Ostrane.Kavi7/app/UnlockTracker.h"
#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/ICityWorld.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "engine/core/Exceptions.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

namespace {

// Shared by every cell slot; each test is finished with it before it returns.
std::array<Engine::Ref<Engine::Collider>, ModuleSlot::HitCapacity>& SharedHits() {
    static std::array<Engine::Ref<Engine::Collider>, ModuleSlot::HitCapacity> hits;
    return hits;
}

} // namespace

void ModuleSlot::Setup(Engine::Component& cell, float cellValue, ICityWorld& world) {
    owningCell = Engine::Ref<Engine::Component>(&cell);
    // Dropped before any gate is tested, so a gate that stays shut leaves Place throwing instead
    // of spawning what an earlier set-up offered.
    offered.reset();
    modelSocket.Reset();
    cityWorld = &world;
    for (std::size_t i = 0; i < transform().childCount(); ++i) {
        Engine::Destroy(&transform().GetChild(i).gameObject());
    }
    // A standard exception from the gates or the catalog ends here, so the calling cell carries on
    // after one badly configured slot.
    try {
        TrySetup(cellValue, world);
    } catch (const std::exception& error) {
        world.catalog().LogError(std::string("A cell module slot could not be set up: ") + error.what());
    }
}

void ModuleSlot::TrySetup(float cellValue, ICityWorld& world) {
    // With minCellValue 0.1 a cell value of 0.05 ends the set-up, while exactly 0.1 goes on.
    if (IsUnlocked(world) || cellValue < config.minCellValue) {
        return;
    }
    if (config.blockRadius > 0.f && IsBlocked(transform().position(), config.blockRadius)) {
        return;
    }
    App::UnlockTracker* tracker = world.catalog().unlockTracker();
    App::PendingUnlockOffer notification;
    // A successful call takes the notification off the queue, so this gate comes last: a slot that
    // fails an earlier one leaves the notification for another slot.
    if (tracker == nullptr || !tracker->TryDequeueNotification(notification)) {
        return;
    }
    offered = world.catalog().GetItem(config.itemId);
    modelSocket = Engine::Ref<AttachSocket>(world.catalog().GetModel(offered->prefabPath));
    world.OfferItem(config.itemId, *this);
    // The item is announced for both kinds; a Variant slot announces its variant as well.
    if (config.kind == ModuleOfferKind::Variant) {
        world.OfferVariant(config.variantId, *this);
    }
}

bool ModuleSlot::IsUnlocked(ICityWorld& world) const {
    const App::UnlockTracker* tracker = world.catalog().unlockTracker();
    if (tracker == nullptr) {
        throw Engine::InvalidOperationException("the catalog has no unlock tracker; initialise it first");
    }
    switch (config.kind) {
    case ModuleOfferKind::Item:
        return tracker->IsItemUnlocked(config.itemId);
    case ModuleOfferKind::Variant:
        return tracker->IsVariantUnlocked(config.variantId);
    }
    // Reached when kind holds a number outside the enum, such as 2; Setup catches and logs it.
    throw Engine::ArgumentOutOfRangeException("The module slot '" + gameObject().name() + "' has kind " +
                                              std::to_string(static_cast<int>(config.kind)) +
                                              "; only 0 (item) and 1 (variant) are valid.");
}

bool ModuleSlot::IsBlocked(Engine::Vector3 position, float radius) const {
    auto& hits = SharedHits();
    // The buffer holds 10 hits, and only its first count entries belong to this query; the rest
    // may be left from an earlier one.
    const int count = Engine::Physics::OverlapSphereNonAlloc(position, radius, hits, config.layerMask);
    for (int i = 0; i < count; ++i) {
        const Engine::Collider* hit = hits[static_cast<std::size_t>(i)].get();
        const Building* building = hit != nullptr ? hit->GetComponent<Building>() : nullptr;
        if (building != nullptr && !building->removed()) {
            return true;
        }
    }
    return false;
}

BuildingPart* ModuleSlot::Place() {
    if (!offered || cityWorld == nullptr) {
        throw Engine::InvalidOperationException("The module slot '" + gameObject().name() +
                                                "' has nothing to offer; its set-up made no offer.");
    }
    auto record = std::make_shared<PlacedItemRecord>(transform().position(), transform().rotation(), offered);
    record->fromModuleSlot = true;
    if (config.kind == ModuleOfferKind::Variant) {
        record->childVariant = config.variantId;
    }
    // The record is moved away here, so its fields have to be filled in before this call.
    BuildingPart* part = cityWorld->SpawnPart(std::move(record), false);
    // A null result is passed on but not listed. The offer and the used flag stay as they are;
    // MarkUsed is a separate call.
    if (part != nullptr) {
        spawnedList.emplace_back(&part->transform());
    }
    return part;
}

Engine::GameObject* ModuleSlot::GetTargetObject() const {
    return used ? nullptr : &gameObject();
}

Engine::Vector3 ModuleSlot::GetPosition() const {
    const AttachSocket* socket = modelSocket.get();
    const Engine::Transform* anchor = socket != nullptr ? socket->settings().anchor.get() : nullptr;
    // A slot at (10, 0, 5) whose anchor sits at (0, 1, 0) gives (10, 1, 5); without a socket or an
    // anchor the slot's own position is used.
    return anchor != nullptr ? transform().position() + anchor->position() : transform().position();
}

// The anchor's turn in the prefab comes first (on the left), then the slot's.
Engine::Quaternion ModuleSlot::GetRotation() const {
    const AttachSocket* socket = modelSocket.get();
    const Engine::Transform* anchor = socket != nullptr ? socket->settings().anchor.get() : nullptr;
    return anchor != nullptr ? anchor->rotation() * transform().rotation() : transform().rotation();
}

float ModuleSlot::GetModelValue() const {
    const AttachSocket* socket = modelSocket.get();
    // -1 tells the caller that the slot has no model.
    return socket != nullptr ? socket->settings().modelValue : -1.f;
}

Engine::Component* ModuleSlot::cell() const {
    return owningCell.get();
}

AttachSocket* ModuleSlot::model() const {
    return modelSocket.get();
}

} // namespace Ostrane::Kavi7::City
