/*
 * Decides whether a slot offers its item and turns an accepted offer into a building part. Setup
 * wraps TrySetup, which leaves early when the building's choices already hold the slot's key, the
 * building was restored, or the item is already available; otherwise it registers the offer with
 * the world and marks it pending. Place later spawns the part, clears the pending flag and records
 * the choice. The record carries this state, so it outlasts the slot object when the model is
 * swapped.
 */
#include "Ostrane.Kavi7/city/BuildingModuleSlot.h"

#include <algorithm>
#include <exception>

#include "Ostrane.Kavi7/app/UnlockTracker.h"
#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/ICityWorld.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

namespace {

void DestroyChildren(Engine::Transform& slot) {
    // Counting upwards works because Destroy takes effect at the end of the frame: the child count
    // and indices stay put during the loop.
    for (std::size_t i = 0; i < slot.childCount(); ++i) {
        Engine::Destroy(&slot.GetChild(i).gameObject());
    }
}

} // namespace

void BuildingModuleSlot::Setup(Building& building) {
    try {
        TrySetup(building);
    } catch (const std::exception& error) {
        // The catalog is reached through the world, so without a world the error is dropped.
        if (ICityWorld* world = building.world()) {
            world->catalog().LogError(std::string("A building module slot could not be set up: ") + error.what());
        }
    }
}

void BuildingModuleSlot::TrySetup(Building& building) {
    owner = Engine::Ref<Building>(&building);
    DestroyChildren(transform());
    // Cleared before the checks, so a slot that leaves early at the choice or restored test has no
    // item and Place throws.
    offered.reset();
    modelSocket.Reset();
    BuildingRecord* record = building.record().get();
    ICityWorld* world = building.world();
    if (record == nullptr || world == nullptr) {
        throw Engine::InvalidOperationException("the building '" + building.gameObject().name() +
                                                "' has no record or world yet");
    }
    const Engine::Value key(GetChoiceKey());
    if (record->choices.Contains(key)) {
        return;
    }
    if (record->restored) {
        // Recording the choice makes later set-ups, such as after a model swap, stop at the test
        // above.
        record->choices.Set(key, Engine::Value(true));
        return;
    }
    PrefabCatalog& catalog = world->catalog();
    offered = catalog.GetItem(offeredItem);
    modelSocket = Engine::Ref<AttachSocket>(catalog.GetModel(offered->prefabPath));
    // The building's own transform goes in first; Place appends that of the part it spawns.
    spawnedList.emplace_back(&building.transform());
    App::UnlockTracker* tracker = catalog.unlockTracker();
    if (tracker == nullptr) {
        throw Engine::InvalidOperationException("the catalog has no unlock tracker; initialise it first");
    }
    const auto& available = tracker->AvailableItems();
    // No choice is recorded here, so the availability is tested again at the next set-up.
    if (std::find(available.begin(), available.end(), offered) != available.end()) {
        return;
    }
    App::PendingUnlockOffer notification;
    // One waiting notification is taken off the queue and discarded; an empty queue is accepted
    // too.
    static_cast<void>(tracker->TryDequeueNotification(notification));
    world->OfferItem(offeredItem, *this);
    // Set before the event, so its listeners already see the offer as pending.
    record->offerPending = true;
    building.ModuleOffered.Invoke();
}

BuildingPart* BuildingModuleSlot::Place() {
    Building* building = owner.get();
    if (building == nullptr || !offered || building->world() == nullptr) {
        throw Engine::InvalidOperationException("The module slot '" + gameObject().name() +
                                                "' has nothing to offer; its set-up failed or never ran.");
    }
    BuildingRecord& record = *building->record();
    // Lowered before the part is spawned, so code run by SpawnPart no longer sees a waiting offer.
    record.offerPending = false;
    auto part = std::make_shared<PlacedItemRecord>(transform().position(), transform().rotation(), offered,
                                                   Engine::Guid::NewGuid(), record.id);
    part->fromModuleSlot = true;
    BuildingPart* spawnedPart = building->world()->SpawnPart(std::move(part), false);
    if (spawnedPart != nullptr) {
        spawnedList.emplace_back(&spawnedPart->transform());
    }
    // Recorded even when SpawnPart returned null, so the slot does not offer again.
    record.choices.Set(Engine::Value(GetChoiceKey()), Engine::Value(true));
    return spawnedPart;
}

std::string BuildingModuleSlot::GetChoiceKey() const {
    // A slot "Slot" at sibling index 2 with item "lamp" gives "Slot2lamp". Renaming or reordering
    // slots in a model changes the key, and a finished slot then counts as new.
    return gameObject().name() + std::to_string(transform().GetSiblingIndex()) + offeredItem;
}

Engine::Vector3 BuildingModuleSlot::GetPosition() const {
    const AttachSocket* socket = modelSocket.get();
    const Engine::Transform* anchor = socket != nullptr ? socket->settings().anchor.get() : nullptr;
    // The anchor belongs to the prefab template, so its position serves as an offset: a slot at
    // (4, 10, 2) and an anchor at (0, 0.5, 0) give (4, 10.5, 2). The slot's rotation is not
    // applied to it.
    return anchor != nullptr ? transform().position() + anchor->position() : transform().position();
}

Engine::Quaternion BuildingModuleSlot::GetRotation() const {
    return transform().rotation();
}

float BuildingModuleSlot::GetModelValue() const {
    const AttachSocket* socket = modelSocket.get();
    return socket != nullptr ? socket->settings().modelValue : -1.f;
}

Engine::GameObject* BuildingModuleSlot::GetTargetObject() const {
    return &gameObject();
}

AttachSocket* BuildingModuleSlot::model() const {
    return modelSocket.get();
}

Building* BuildingModuleSlot::building() const {
    return owner.get();
}

} // namespace Ostrane::Kavi7::City
