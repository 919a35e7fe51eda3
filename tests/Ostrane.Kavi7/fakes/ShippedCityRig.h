#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Ostrane.Kavi7/app/CatalogKeySignal.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/ContentLoader.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/SeededSelector.h"
#include "Ostrane.Kavi7/city/SkyLinkManager.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "assets/Prefabs/CityPrefabs.h"
#include "engine/core/Exceptions.h"
#include "engine/di/DiContainer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StreamingAssets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace Ostrane::Kavi7::Fakes {

// The shipped content and building roots on a side x side map with the scene's sky links, as the play
// scene has it. The grid is added but not initialised: set it up (its spares, say), then Start.
class ShippedCityRig {
public:
    explicit ShippedCityRig(int side = 16)
        : previousResources(Engine::Resources::root()), previousStreaming(Engine::StreamingAssets::root()) {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
        Engine::Resources::SetRoot(KAVI7_SOURCE_DIR "/assets/Resources");
        Engine::StreamingAssets::SetRoot(KAVI7_SOURCE_DIR "/assets/StreamingAssets");
        (void)Assets::RegisterCityPrefabs();
        bus.DeclareSignal<App::CatalogKeySignal>();
        loader = std::make_unique<City::ContentLoader>(Assets::CityContentSettings());
        catalog = std::make_unique<City::PrefabCatalog>(*loader, localisation, save, application, bus);
        catalog->Initialize();
        const auto size = static_cast<float>(side);
        references.gridSize = {size, size};
        references.cellPrefab = std::make_shared<Engine::Prefab>("Cell", [](Engine::GameObject&) {});
        references.buildingPrefab = std::make_shared<Engine::Prefab>(Assets::BuildingRootPrefab());
        references.partPrefab = std::make_shared<Engine::Prefab>(Assets::PartRootPrefab());
        Engine::GameObject* world = Engine::GameObject::Create("World");
        auto* box = world->AddComponent<Engine::BoxCollider>();
        box->SetCenter({size / 2.f - 0.5f, 0.f, size / 2.f - 0.5f});
        box->SetSize({size, 1.f, size});
        references.cellParent = Engine::Ref<Engine::Transform>(&Engine::GameObject::Create("Cells")->transform());
        references.buildingParent =
            Engine::Ref<Engine::Transform>(&Engine::GameObject::Create("Buildings")->transform());
        references.partParent = Engine::Ref<Engine::Transform>(&Engine::GameObject::Create("Parts")->transform());
        links = Engine::GameObject::Create("Links")->AddComponent<City::SkyLinkManager>();
        links->Configure(*catalog, container);
        grid = world->AddComponent<City::WorldGrid>();
        grid->SetServices(references, *catalog, session, container);
        grid->UseSkyLinks(*links);
    }
    ~ShippedCityRig() {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
        Engine::Resources::SetRoot(previousResources);
        Engine::StreamingAssets::SetRoot(previousStreaming);
    }
    ShippedCityRig(const ShippedCityRig&) = delete;
    ShippedCityRig& operator=(const ShippedCityRig&) = delete;

    City::WorldGrid& Start(const std::string& key = "Shipped") {
        grid->Initialize(Ostran::Core::SeedKey(key));
        return *grid;
    }

    // A record of the named table at the point, its id and selector made from the number alone, so two
    // rigs given the same numbers build the same buildings. The grid's own factory would add a fresh
    // random offset to the selector's seed (a player's new building gets a look of its own), and with it
    // a table of several models per tier would show a different model, and so different markers around
    // it, in every run.
    std::shared_ptr<City::BuildingRecord> Record(const std::string& style, const std::string& table, Engine::Vector3 at,
                                                 std::uint8_t number) {
        std::array<std::uint8_t, 16> bytes{};
        bytes[0] = number;
        bytes[15] = 0x5a;
        const Engine::Guid id(bytes);
        for (const auto& candidate : catalog->GetCellDefinition(style)->tables) {
            if (candidate->name == table) {
                auto selector = std::make_shared<City::SeededSelector>(candidate, id.GetHashCode(), false);
                return std::make_shared<City::BuildingRecord>(at, Engine::Quaternion::identity, std::move(selector), id,
                                                              candidate->ownerId);
            }
        }
        throw Engine::KeyNotFoundException("no table " + table);
    }

    std::string previousResources;
    std::string previousStreaming;
    FakeSaveService save;
    FakeLocalisation localisation;
    FakeApplication application;
    FakeWorldSession session;
    Engine::SignalBus bus;
    Engine::DiContainer container;
    std::unique_ptr<City::ContentLoader> loader;
    std::unique_ptr<City::PrefabCatalog> catalog;
    City::WorldReferences references;
    City::SkyLinkManager* links = nullptr;
    City::WorldGrid* grid = nullptr;
};

} // namespace Ostrane::Kavi7::Fakes
