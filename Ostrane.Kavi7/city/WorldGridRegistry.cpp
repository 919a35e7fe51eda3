/*
 * Creates, edits and removes the city's buildings and parts while keeping the two id maps in step
 * with the scene. Spawning checks its input, instantiates and places the object, and registers it
 * only once that has worked; removal unregisters first and tells the object afterwards. Parts find
 * their building by parent id, so a building must be registered before its parts are spawned.
 * Edits go through the building's probes, which also lead to the record that is updated, and link
 * calls are skipped when the grid has no links.
 */
#include <algorithm>
#include <unordered_set>

#include "Ostrane.Kavi7/camera/ColorFlash.h"
#include "Ostrane.Kavi7/city/BoundsProbe.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/HeightController.h"
#include "Ostrane.Kavi7/city/ICityLinks.h"
#include "Ostrane.Kavi7/city/IWorldSession.h"
#include "Ostrane.Kavi7/city/MarkerTestBatch.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/PlacementProbe.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/di/DiContainer.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

namespace {

constexpr float SpawnMargin = 1.f;
constexpr float MoveMargin = 0.f;

[[noreturn]] void ThrowUnknown(const char* what, const Engine::Guid& id) {
    throw Engine::KeyNotFoundException(std::string("No ") + what + " is registered under " + id.ToString());
}

// Destroys a root whose set-up or placement failed, so no half-made object stays in the scene.
template <class Root>
void Discard(Engine::GameObject& object, Root* root, bool placed) {
    // An object whose Init threw was never placed, so it is destroyed without being told of a
    // removal.
    if (placed && root != nullptr) {
        try {
            root->OnRemoved(true);
        } catch (const std::exception& error) {
            // Only logged, because the caller is about to rethrow the first error and a second one
            // escaping here would replace it.
            Engine::Debug::LogError(std::string("Undoing a failed placement failed too: ") + error.what(), &object);
        }
    }
    Engine::DestroyImmediate(&object);
}

} // namespace

Building* WorldGrid::FindBuilding(const Engine::Guid& id) const {
    const Engine::Ref<Building>* found = buildingMap.Find(id);
    // An entry whose ref gives null counts as not found, although its id still occupies the map
    // and blocks a new spawn under it.
    return found != nullptr ? found->get() : nullptr;
}

Building& WorldGrid::RequireBuilding(const Engine::Guid& id) const {
    Building* building = FindBuilding(id);
    if (building == nullptr) {
        ThrowUnknown("building", id);
    }
    return *building;
}

BuildingPart& WorldGrid::GetPart(const Engine::Guid& id) const {
    const Engine::Ref<BuildingPart>* found = partMap.Find(id);
    BuildingPart* part = found != nullptr ? found->get() : nullptr;
    if (part == nullptr) {
        ThrowUnknown("part", id);
    }
    return *part;
}

void WorldGrid::CheckNewParts(std::span<const std::shared_ptr<PlacedItemRecord>> records) const {
    // Catches repeats within the list itself. If two new records share an id, partMap knows
    // neither, but the second insert fails and the list is refused.
    std::unordered_set<Engine::Guid> ids;
    for (const auto& record : records) {
        if (!record) {
            throw Engine::ArgumentNullException("A building's part list holds no record");
        }
        if (partMap.Find(record->id) != nullptr || !ids.insert(record->id).second) {
            throw Engine::ArgumentException("A part is already registered under " + record->id.ToString());
        }
    }
}

Building* WorldGrid::SpawnBuilding(const std::shared_ptr<BuildingRecord>& record,
                                   std::span<const std::shared_ptr<PlacedItemRecord>> parts, bool loading) {
    RequireServices();
    if (!record) {
        throw Engine::ArgumentNullException("SpawnBuilding needs the building's record");
    }
    if (buildingMap.Find(record->id) != nullptr) {
        throw Engine::ArgumentException("A building is already registered under " + record->id.ToString());
    }
    // The whole list is checked before the building exists, so a duplicate id or a null record is
    // refused while there is nothing to undo.
    CheckNewParts(parts);
    if (!refs->buildingPrefab) {
        throw Engine::InvalidOperationException("The world references have no building prefab");
    }
    session->SetUnsaved(true);
    // Changes the record itself, so the object is created at the clamped position and the record
    // agrees with it.
    ClampToBounds(record->position, SpawnMargin, true);
    Engine::GameObject* object = container->InstantiatePrefab(*refs->buildingPrefab, record->position, record->rotation,
                                                              refs->buildingParent.get());
    Building* building = object->GetOrAddComponent<Building>();
    bool placed = false;
    try {
        building->Init(record, *this, *container);
        // Set between Init and placement: a failure from here on is undone through OnRemoved
        // before the object is destroyed.
        placed = true;
        TellPlaced(*building, loading);
    } catch (...) {
        Discard(*object, building, placed);
        throw;
    }
    if (!loading && record->playPlacementFlash) {
        if (auto* flash = refs->placementFlash.get()) {
            flash->Flash(building->transform());
        }
    }
    // Registered only after placement has succeeded, so the catch block above has no map entry to
    // take back.
    buildingMap.Add(record->id, Engine::Ref<Building>(building));
    if (links != nullptr) {
        links->CreateLinksFor(*building, loading);
    }
    // Raised before the listed parts are spawned, so listeners that look at the parts will not
    // find them yet.
    countChanged.Invoke(buildingMap.Count());
    // Comes after the registration because SpawnPart looks up its parent in buildingMap.
    for (const auto& part : parts) {
        SpawnPart(part, false);
    }
    return building;
}

// The building tells the ground around it twice, as its height is applied and for its influence, and
// only the second visit's marker tests count; the batch tests each marker once, after both. A failed
// placement still tests the held markers before it is undone, as the first visit did.
void WorldGrid::TellPlaced(Building& building, bool loading) {
    markerBatch->Begin();
    try {
        building.OnPlaced(loading);
    } catch (...) {
        // The batch is ended on this path as well, so it does not stay open after a failure. An
        // error from ending it is logged, and the throw below then passes on the placement's own
        // error.
        try {
            markerBatch->End();
        } catch (const std::exception& error) {
            Engine::Debug::LogError(
                std::string("Testing the cell markers after a failed placement failed: ") + error.what(), &building);
        }
        throw;
    }
    // An error from here reaches SpawnBuilding, which discards the building as one that was
    // already placed.
    markerBatch->End();
}

BuildingPart* WorldGrid::SpawnPart(std::shared_ptr<PlacedItemRecord> record, bool loading) {
    RequireServices();
    if (!record) {
        throw Engine::ArgumentNullException("SpawnPart needs the part's record");
    }
    if (partMap.Find(record->id) != nullptr) {
        throw Engine::ArgumentException("A part is already registered under " + record->id.ToString());
    }
    if (!refs->partPrefab) {
        throw Engine::InvalidOperationException("The world references have no part prefab");
    }
    Building* parent = nullptr;
    // An empty parent id is a valid choice and puts the part at the top level; only an id that is
    // given but not found is an error.
    if (record->parentId != Engine::Guid::Empty) {
        parent = FindBuilding(record->parentId);
        if (parent == nullptr) {
            throw Engine::InvalidOperationException("The building of a part of " + record->definition->identifier +
                                                    " is not registered: " + record->parentId.ToString());
        }
    }
    // Unlike a building, a part keeps its height; only x and z are clamped.
    ClampToBounds(record->position, SpawnMargin, false);
    Engine::Transform* under = parent != nullptr ? &parent->transform() : refs->partParent.get();
    Engine::GameObject* object =
        container->InstantiatePrefab(*refs->partPrefab, record->position, record->rotation, under);
    BuildingPart* part = object->GetOrAddComponent<BuildingPart>();
    bool placed = false;
    try {
        part->Init(record, *this, *container, parent);
        // As for buildings, this tells Discard whether OnRemoved has to run before the object is
        // destroyed.
        placed = true;
        part->OnPlaced(loading);
    } catch (...) {
        Discard(*object, part, placed);
        throw;
    }
    partMap.Add(record->id, Engine::Ref<BuildingPart>(part));
    return part;
}

void WorldGrid::RemoveBuilding(const BuildingRecord& record, std::span<const std::shared_ptr<PlacedItemRecord>> parts,
                               bool instant) {
    Building& building = RequireBuilding(record.id);
    // All parts are looked up before anything changes, so an unknown one throws while the building
    // is still registered and linked.
    for (const auto& part : parts) {
        if (!part) {
            throw Engine::ArgumentNullException("A building's part list holds no record");
        }
        (void)GetPart(part->id);
    }
    // From here FindBuilding no longer returns the building, so code called during the removal
    // cannot reach it by id.
    buildingMap.Remove(record.id);
    if (links != nullptr) {
        links->RemoveLinksOf(building);
    }
    building.OnRemoved(false);
    // The parts go before the building is disposed of, because SpawnPart put them under its
    // transform.
    for (const auto& part : parts) {
        RemovePart(*part, instant);
    }
    building.Dispose();
    countChanged.Invoke(buildingMap.Count());
}

void WorldGrid::RemovePart(const PlacedItemRecord& record, bool instant) {
    // The reference is taken before the map entry goes, since the id cannot be looked up
    // afterwards.
    BuildingPart& part = GetPart(record.id);
    partMap.Remove(record.id);
    part.OnRemoved(instant);
    part.DestroySelf();
}

void WorldGrid::MoveBuilding(const Engine::Guid& id, Engine::Vector3& position, bool instant) {
    Building& building = RequireBuilding(id);
    ClampToBounds(position, MoveMargin, true);
    if (auto* probe = building.GetComponent<PlacementProbe>(); probe != nullptr && probe->building() != nullptr) {
        Building& moved = *probe->building();
        // The clamp has set the caller's y to 0, so the height comes from the building. If x may
        // reach 100, asking for (120, 3, 5) with a building at height 12 gives the target (100,
        // 12, 5), while the caller sees (100, 0, 5).
        const Engine::Vector3 target{position.x, moved.transform().position().y, position.z};
        probe->transform().SetPosition(target);
        if (moved.record()) {
            moved.record()->position = target;
        }
        // Raised after both the transform and the record hold the new position, so listeners can
        // read either.
        moved.Moved.Invoke();
    } else {
        // Without a probe the record keeps its old position, so the move would be lost on saving.
        Engine::Debug::LogError("The building " + id.ToString() +
                                    " has no placement probe; it is moved but its record keeps the old position",
                                &building);
        building.transform().SetPosition(position);
    }
    // Has to follow the move, so that the links are refreshed against the new position.
    if (links != nullptr) {
        links->RefreshLinksOf(building, instant);
    }
}

void WorldGrid::RotateBuilding(const Engine::Guid& id, float angle) {
    Building& building = RequireBuilding(id);
    auto* probe = building.GetComponent<BoundsProbe>();
    if (probe == nullptr || probe->building() == nullptr) {
        Engine::Debug::LogWarning("The building " + id.ToString() + " has no bounds probe and cannot be turned",
                                  &building);
        return;
    }
    // The angle is absolute and replaces the old rotation: asking for 90 twice leaves the building
    // at 90, not 180.
    const Engine::Quaternion rotation = Engine::Quaternion::Euler(0.f, angle, 0.f);
    Building& turned = *probe->building();
    probe->transform().SetRotation(rotation);
    if (turned.record()) {
        turned.record()->rotation = rotation;
    }
    turned.Moved.Invoke();
}

void WorldGrid::SetBuildingHeight(const Engine::Guid& id, float value, bool instant) {
    Building& building = RequireBuilding(id);
    if (auto* height = building.GetComponent<HeightController>()) {
        height->SetValue(value, instant);
    } else {
        Engine::Debug::LogError("The building " + id.ToString() + " has no height controller", &building);
    }
    // Runs even when no height controller was found, and after SetValue so that the links see the
    // new value.
    if (links != nullptr) {
        links->UpdateLinksOf(building, instant);
    }
}

std::vector<std::shared_ptr<PlacedItemRecord>> WorldGrid::GetPartRecordsOfBuilding(const Engine::Guid& id) const {
    std::vector<std::shared_ptr<PlacedItemRecord>> records;
    // Walks every registered part in the city, so the cost grows with all parts and not just this
    // building's. The result is a separate list of shared records, so it can be handed to
    // RemoveBuilding, which erases from partMap as it goes.
    for (const auto& [partId, entry] : partMap) {
        if (const BuildingPart* part = entry.get();
            part != nullptr && part->record() && part->record()->parentId == id) {
            records.push_back(part->record());
        }
    }
    return records;
}

void WorldGrid::RefreshLinksOf(Building& building, bool instant) {
    if (links != nullptr) {
        links->RefreshLinksOf(building, instant);
    }
}

void WorldGrid::UpdateLinksOf(Building& building, bool instant) {
    if (links != nullptr) {
        links->UpdateLinksOf(building, instant);
    }
}

void WorldGrid::OfferItem(const std::string& itemId, Engine::Component& slot) {
    // catalog() throws without services, so session has been checked by the time the next line
    // uses it.
    catalog().Log("A module slot offers the item " + itemId);
    session->CreateTrackedObject(slot);
}

// The id is used only for the log line; the session receives just the slot.
void WorldGrid::OfferVariant(const std::string& variantId, Engine::Component& slot) {
    catalog().Log("A module slot offers the variant " + variantId);
    session->CreateTrackedObject(slot);
}

} // namespace Ostrane::Kavi7::City
