/*
 * Spawns real building and part components from prefabs while replacing the world around them with
 * logs. A spawn instantiates the prefab through the container, makes sure the component is there,
 * runs Init and then OnPlaced, and last adds the object to a list that tests and later part spawns
 * read. Link updates and offers end as text in the call log, and ground indicators as positions.
 * Prefabs must be registered before something asks the catalog for them.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/ContentLoader.h"
#include "Ostrane.Kavi7/city/ICityWorld.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/WeightedRandomTable.h"
#include "engine/di/DiContainer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/signals/SignalBus.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace Ostrane::Kavi7::Fakes {

// A world for building and part tests: a catalog over prefabs registered under "T/", a bare container,
// a log of the link calls and spawns that follow the world grid's order without its registry.
class FakeCityWorld final : public City::ICityWorld {
public:
    // The folder "T" has to match the prefix RegisterPrefab puts before an id. The loader is
    // created first because the catalog is built on it.
    FakeCityWorld() {
        City::ContentLoaderSettings settings;
        settings.resourcesFolder = "T";
        loader = std::make_unique<City::ContentLoader>(std::move(settings));
        prefabs = std::make_unique<City::PrefabCatalog>(*loader, localisation, save, application, bus);
    }

    City::PrefabCatalog& catalog() override { return *prefabs; }
    void RefreshLinksOf(City::Building& building, bool instant) override {
        calls.push_back("refresh " + building.gameObject().name() + (instant ? " instant" : ""));
    }
    void UpdateLinksOf(City::Building& building, bool instant) override {
        calls.push_back("update " + building.gameObject().name() + (instant ? " instant" : ""));
    }
    City::BuildingPart* SpawnPart(std::shared_ptr<City::PlacedItemRecord> record, bool loading) override {
        City::Building* parent = nullptr;
        // A part finds its building by comparing ids over those spawned so far. Refs that yield
        // null are skipped, the last match wins, and with no match the part gets a null parent.
        for (const auto& building : buildings) {
            if (building.get() != nullptr && building->record()->id == record->parentId) {
                parent = building.get();
            }
        }
        // The pose is read here, before the record is moved into Init; after that move the pointer
        // is empty.
        Engine::GameObject* object = container.InstantiatePrefab(partRoot, record->position, record->rotation,
                                                                 parent != nullptr ? &parent->transform() : nullptr);
        auto* part = object->GetOrAddComponent<City::BuildingPart>();
        part->Init(std::move(record), *this, container, parent);
        part->OnPlaced(loading);
        spawnedParts.emplace_back(part);
        return part;
    }
    void OfferItem(const std::string& itemId, Engine::Component& slot) override {
        calls.push_back("offer item " + itemId + " from " + slot.gameObject().name());
    }
    void OfferVariant(const std::string& variantId, Engine::Component& slot) override {
        calls.push_back("offer variant " + variantId + " from " + slot.gameObject().name());
    }
    void PlayGroundIndicator(Engine::Vector3 position) override { indicatorPositions.push_back(position); }

    // Instantiates the building root prefab at the record's pose, then Init and OnPlaced.
    City::Building* SpawnBuilding(const Engine::Prefab& root, std::shared_ptr<City::BuildingRecord> record,
                                  bool loading = false) {
        Engine::GameObject* object = container.InstantiatePrefab(root, record->position, record->rotation);
        auto* building = object->GetOrAddComponent<City::Building>();
        building->Init(std::move(record), *this, container);
        building->OnPlaced(loading);
        // The building joins the list after OnPlaced, so a part spawned from inside OnPlaced would
        // not find it as its parent.
        buildings.emplace_back(building);
        return building;
    }

    // An id of "Buildings/cottage" is registered as "T/Buildings/cottage". Values made by
    // SelectorFor start with "Buildings/", so the ids registered for them need that prefix as
    // well.
    static void RegisterPrefab(const std::string& id, Engine::Prefab::Builder builder) {
        Engine::Resources::RegisterPrefab("T/" + id, Engine::Prefab(id, std::move(builder)));
    }

    // A selector whose levels split evenly over the models: [0, 1/n] is the first, and so on.
    static std::shared_ptr<City::SeededSelector> SelectorFor(const std::vector<std::string>& modelIds,
                                                             const std::string& tableName = "table") {
        auto table = std::make_shared<City::WeightedRandomTable>();
        table->name = tableName;
        for (std::size_t i = 0; i < modelIds.size(); ++i) {
            City::WeightedTier tier;
            // Counting from i + 1 makes the last threshold exactly 1. Four models give 0.25, 0.5,
            // 0.75 and 1.
            tier.threshold = static_cast<float>(i + 1) / static_cast<float>(modelIds.size());
            City::WeightedCandidate candidate;
            candidate.value = "Buildings/" + modelIds[i];
            tier.candidates.push_back(candidate);
            table->tiers.push_back(tier);
        }
        // Runs once the last tier is in, so it works on the complete table.
        table->Prepare();
        return std::make_shared<City::SeededSelector>(table, 7, false);
    }

    FakeSaveService save;
    FakeLocalisation localisation;
    FakeApplication application;
    Engine::SignalBus bus;
    // Members are destroyed in reverse order, so the catalog below goes before this loader and the
    // services above that it was built with.
    std::unique_ptr<City::ContentLoader> loader;
    std::unique_ptr<City::PrefabCatalog> prefabs;
    Engine::DiContainer container;
    // The builder already adds the part component, so GetOrAddComponent in SpawnPart finds it
    // instead of adding another.
    Engine::Prefab partRoot{"PartRoot", [](Engine::GameObject& root) { root.AddComponent<City::BuildingPart>(); }};
    std::vector<std::string> calls;
    std::vector<Engine::Vector3> indicatorPositions;
    std::vector<Engine::Ref<City::Building>> buildings;
    std::vector<Engine::Ref<City::BuildingPart>> spawnedParts;
};

} // namespace Ostrane::Kavi7::Fakes
