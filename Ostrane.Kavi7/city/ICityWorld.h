#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector3.h"

namespace Engine {
class Component;
}

namespace Ostrane::Kavi7::City {

class Building;
class BuildingPart;
class PrefabCatalog;
struct PlacedItemRecord;

// What placed buildings, parts and their components need of the world grid that owns them. The world
// grid implements it and hands itself to Building::Init and BuildingPart::Init; tests use a small fake.
// Main thread only.
class ICityWorld {
public:
    virtual ~ICityWorld() = default;

    // The content the buildings and parts load their models from.
    [[nodiscard]] virtual PrefabCatalog& catalog() = 0;
    // Drops the building's links that grew too long, re-poses the others and links new neighbours.
    virtual void RefreshLinksOf(Building& building, bool instant) = 0;
    // Re-poses every link of the building (after a height change).
    virtual void UpdateLinksOf(Building& building, bool instant) = 0;
    // Spawns and registers a part from its record (a part of a building when the record names one);
    // throws what the registry throws for an unknown parent or a taken id.
    virtual BuildingPart* SpawnPart(std::shared_ptr<PlacedItemRecord> record, bool loading) = 0;
    // A module slot (a ModuleSlot or BuildingModuleSlot component) found a locked item, or an item's
    // locked child variant, to offer; the world logs it and hands the slot on for the unlock step.
    virtual void OfferItem(const std::string& itemId, Engine::Component& slot) = 0;
    virtual void OfferVariant(const std::string& variantId, Engine::Component& slot) = 0;
    // Plays the world's ground ring at a point, as a building's old model is demolished.
    virtual void PlayGroundIndicator(Engine::Vector3 position) = 0;
};

} // namespace Ostrane::Kavi7::City
