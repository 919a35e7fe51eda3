/*
 * Forwards editing commands, pointer queries and timelapse calls to the world grid through one
 * weak reference, adapting arguments on the way: optional part lists become spans and, for
 * removals, shared records become plain references. Editing calls reach the grid through Grid(),
 * which throws once the grid is gone, while IsAvailable and UpdateHoverHighlight test the
 * reference themselves and so still work then. Classify reads only the object it is given. The one
 * other piece of state is the options object that GetPart refills and lends out.
 */
#include "Ostrane.Kavi7/editing/WorldGridEditing.h"

#include <string>

#include "Ostrane.Kavi7/camera/ICameraInputLock.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::Editing {

namespace {

// A null list and an empty one look the same to the grid. The span copies nothing, so the caller's
// vector must stay alive and unchanged until the grid call returns.
std::span<const std::shared_ptr<City::PlacedItemRecord>> Span(const PartRecords* parts) {
    return parts != nullptr ? std::span<const std::shared_ptr<City::PlacedItemRecord>>(*parts)
                            : std::span<const std::shared_ptr<City::PlacedItemRecord>>();
}

} // namespace

WorldGridEditing::WorldGridEditing(City::WorldGrid& grid) : grid(&grid) {}

// Looks the reference up afresh on each call, so a grid destroyed between two edits is noticed at
// the second. Callers should not keep the result.
City::WorldGrid& WorldGridEditing::Grid() const {
    City::WorldGrid* live = grid.get();
    if (live == nullptr) {
        throw Engine::NullReferenceException("The world grid is gone; the edit cannot be applied");
    }
    return *live;
}

// Goes through Grid() first, so a missing grid is reported as NullReferenceException before the
// building is looked up at all.
void WorldGridEditing::RequireBuilding(const Engine::Guid& building) const {
    if (Grid().FindBuilding(building) == nullptr) {
        throw Engine::KeyNotFoundException("No building is registered under " + building.ToString());
    }
}

bool WorldGridEditing::IsAvailable() const {
    return grid.get() != nullptr;
}

void WorldGridEditing::SpawnPart(const std::shared_ptr<City::PlacedItemRecord>& record, bool loading) {
    (void)Grid().SpawnPart(record, loading);
}

// The record is dereferenced here, so unlike the part list of RemoveBuilding it must not be null.
void WorldGridEditing::RemovePart(const std::shared_ptr<City::PlacedItemRecord>& record, bool demolished) {
    Grid().RemovePart(*record, demolished);
}

void WorldGridEditing::SpawnBuilding(const std::shared_ptr<City::BuildingRecord>& record, const PartRecords* parts,
                                     bool loading) {
    (void)Grid().SpawnBuilding(record, Span(parts), loading);
}

void WorldGridEditing::RemoveBuilding(const std::shared_ptr<City::BuildingRecord>& record, const PartRecords* parts) {
    Grid().RemoveBuilding(*record, Span(parts), false);
}

PartRecords WorldGridEditing::GetPartRecordsOfBuilding(const Engine::Guid& building) const {
    return Grid().GetPartRecordsOfBuilding(building);
}

// The check comes first, so an unknown id throws KeyNotFoundException and no height is passed on.
void WorldGridEditing::SetBuildingHeight(const Engine::Guid& building, float value, bool instant) {
    RequireBuilding(building);
    Grid().SetBuildingHeight(building, value, instant);
}

void WorldGridEditing::RotateBuilding(const Engine::Guid& building, float degrees) {
    Grid().RotateBuilding(building, degrees);
}

void WorldGridEditing::MoveBuilding(const Engine::Guid& building, Engine::Vector3 position) {
    Grid().MoveBuilding(building, position, false);
}

// The last parameter, the transition time, is left unnamed because the grid's call takes none; it
// has no effect on cells.
bool WorldGridEditing::AffectCellsAroundPoints(std::span<const Engine::Vector3> positions, float radius, float) {
    return Grid().AffectCellsAroundPoints(positions, radius);
}

bool WorldGridEditing::AffectCellsAroundPointsAlt(std::span<const Engine::Vector3> positions, float radius, float) {
    return Grid().AffectCellsAroundPointsAlt(positions, radius);
}

void WorldGridEditing::ApplyEffectAtPositions(const Engine::Guid& building, std::span<const Engine::Vector3> positions,
                                              float radius, float transitionTime) {
    Grid().ApplyEffectAtPositions(building, positions, radius, transitionTime);
}

void WorldGridEditing::ApplyEffectAtPositionsAlt(const Engine::Guid& building,
                                                 std::span<const Engine::Vector3> positions, float radius,
                                                 float transitionTime) {
    Grid().ApplyEffectAtPositionsAlt(building, positions, radius, transitionTime);
}

// The result refers to a member that the next call overwrites: finish with one part's options
// before asking for another's.
IPartOptions& WorldGridEditing::GetPart(const Engine::Guid& part) {
    // An unknown part throws KeyNotFoundException here.
    partOptions = SocketOptions(Grid().GetPart(part).socket());
    return partOptions;
}

// The flags are independent, so one object may set several. Null, as when nothing was hit, leaves
// them at their defaults.
CityObjectKinds WorldGridEditing::Classify(const Engine::GameObject* object) const {
    CityObjectKinds kinds;
    if (object == nullptr) {
        return kinds;
    }
    kinds.ground = object->GetComponent<City::WorldGrid>() != nullptr;
    if (const auto* part = object->GetComponent<City::BuildingPart>()) {
        kinds.part = true;
        // A part without a record counts as having no parent, as does one whose parent id is the
        // empty Guid.
        kinds.partHasParent = part->record() && part->record()->parentId != Engine::Guid::Empty;
    }
    kinds.building = object->GetComponent<City::Building>() != nullptr;
    return kinds;
}

// Does nothing once the grid is gone, where going through Grid() would throw.
void WorldGridEditing::UpdateHoverHighlight(const PointerHit& hit) {
    if (City::WorldGrid* live = grid.get()) {
        live->UpdateHoverHighlight(hit.gameObject(), hit.point);
    }
}

std::vector<IBuildingHeight*> WorldGridEditing::BuildingHeights() {
    // One entry per building; none has a height controller yet.
    return std::vector<IBuildingHeight*>(static_cast<size_t>(Grid().buildings().Count()), nullptr);
}

// A null rig, or one that does not implement the lock, fails the cast and the request is ignored.
// A missing grid still throws.
void WorldGridEditing::SetCameraInputLocked(bool locked) {
    if (auto* lock = dynamic_cast<Camera::ICameraInputLock*>(Grid().cameraRig())) {
        lock->SetInputLocked(locked);
    }
}

} // namespace Ostrane::Kavi7::Editing
