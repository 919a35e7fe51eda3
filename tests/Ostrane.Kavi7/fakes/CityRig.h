#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "Ostrane.Kavi7/camera/ColorFlash.h"
#include "Ostrane.Kavi7/city/AreaInfluence.h"
#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/BoundsProbe.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/CellMarker.h"
#include "Ostrane.Kavi7/city/CellVariant.h"
#include "Ostrane.Kavi7/city/ContentLoader.h"
#include "Ostrane.Kavi7/city/IWorldSession.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/PlacementProbe.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/ui/MaterialHighlighter.h"
#include "engine/di/DiContainer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Prefab.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/ContentFixture.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"
#include "tests/Ostrane.Kavi7/fakes/RecordingChildren.h"

namespace Ostrane::Kavi7::Fakes {

class FakeWorldSession final : public City::IWorldSession {
public:
    void SetUnsaved(bool value) override {
        unsaved = value;
        ++unsavedCalls;
    }
    void CreateTrackedObject(Engine::Component& slot) override { tracked.push_back(&slot); }

    bool unsaved = false;
    int unsavedCalls = 0;
    std::vector<Engine::Component*> tracked;
};

// Where a cell variant's markers sit on it, and how they test.
struct MarkerLayout {
    std::vector<Engine::Vector3> positions;
    City::CellMarker::Settings settings;
};

// Four markers on the corners of the cell's inner square.
inline MarkerLayout CornerMarkers(City::MarkerTestMode mode = City::MarkerTestMode::Always) {
    MarkerLayout layout;
    layout.positions = {{-0.25f, 0.f, -0.25f}, {0.25f, 0.f, -0.25f}, {-0.25f, 0.f, 0.25f}, {0.25f, 0.f, 0.25f}};
    layout.settings.testMode = mode;
    layout.settings.radius = 0.1f;
    return layout;
}

// A cell variant prefab: a CellVariant root with the markers of the layout, drawn by plain objects.
inline Engine::Prefab VariantPrefab(const std::string& name, MarkerLayout layout) {
    return Engine::Prefab(name, [layout](Engine::GameObject& root) {
        auto* variant = root.AddComponent<City::CellVariant>();
        for (const Engine::Vector3 position : layout.positions) {
            (void)variant->AddMarker(position, layout.settings);
        }
    });
}

// Content in its own resources folder ("T"): the default style "meadow" whose cells show "Cells/low"
// below level 0.5 and "Cells/high" above, unturned so marker positions are exact, "harbour" (cells
// "Cells/quay") and "cobble" ("Cells/stones"), turned by quarter turns.
// Each style has two building tables, <style>_a and <style>_b.
inline std::string StyleData(const std::string& style, const std::string& cellTiers,
                             const std::string& angles = "0,90,180,270") {
    std::string text = "<CellDefinitionData><tableSet>";
    for (const char* suffix : {"_a", "_b"}) {
        text += "<Table name=\"" + style + suffix + "\" angles=\"0,90\"><Tier threshold=\"0.5\"><Candidate value=\"B/" +
                style + suffix + "_low\"/></Tier><Tier><Candidate value=\"B/" + style + suffix +
                "_high\"/></Tier></Table>";
    }
    return text + "</tableSet><cellTable name=\"" + style + "_ground\" angles=\"" + angles + "\">" + cellTiers +
           "</cellTable><pairList/></CellDefinitionData>";
}

inline std::string StyleHeader(const std::string& id, const std::string& items = "") {
    return "<ColourPairDefinition><identifier>" + id + "</identifier><dataFile>" + id + ".xml</dataFile><itemsFile>" +
           items + "</itemsFile><weight>1</weight></ColourPairDefinition>";
}

// What the rig's building prefab carries besides its root: probes, a unit box collider on the root and a
// recording child, each switchable per test before the buildings are made.
struct BuildingPrefabOptions {
    bool probes = true;
    bool childThrows = false;
    std::optional<City::AreaInfluence::Settings> influence; // none: the building influences no cell
};

// A world grid over fixture content on a map of width x depth cells at the origin, with a box collider
// covering the cells (centre between the first and last cell centres).
class CityRig {
public:
    // The content folder's name carries the process id: CTest runs the tests of one fixture side by side.
    explicit CityRig(const std::string& name, int width = 8, int depth = 8)
        : content(name + "-" + std::to_string(::getpid())) {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
        bus.DeclareSignal<App::CatalogKeySignal>();
        content.Write("T/Manifest.xml", "<ContentManifest><headers>" + StyleHeader("meadow", "meadow_items.xml") +
                                            StyleHeader("harbour") + StyleHeader("cobble") +
                                            "</headers></ContentManifest>");
        content.Write("T/meadow.xml", StyleData("meadow",
                                                "<Tier threshold=\"0.5\"><Candidate value=\"Cells/low\"/>"
                                                "</Tier><Tier><Candidate value=\"Cells/high\"/></Tier>",
                                                "0"));
        content.Write("T/harbour.xml", StyleData("harbour", "<Tier><Candidate value=\"Cells/quay\"/></Tier>"));
        content.Write("T/cobble.xml", StyleData("cobble", "<Tier><Candidate value=\"Cells/stones\"/></Tier>"));
        content.Write("T/meadow_items.xml",
                      "<ItemDefinitionList><items>" + Item("bench") + Item("lamp") + "</items></ItemDefinitionList>");
        for (const char* id : {"T/Parts/bench", "T/Parts/lamp"}) {
            Engine::Resources::RegisterPrefab(
                id, Engine::Prefab("part", [](Engine::GameObject& root) { root.AddComponent<City::AttachSocket>(); }));
        }
        RegisterVariant("Cells/low", CornerMarkers());
        RegisterVariant("Cells/high", CornerMarkers());
        RegisterVariant("Cells/quay", CornerMarkers(City::MarkerTestMode::NeedsFree));
        RegisterVariant("Cells/stones", CornerMarkers(City::MarkerTestMode::NeedsBuilding));

        references.gridSize = {static_cast<float>(width), static_cast<float>(depth)};
        references.cellPrefab = std::make_shared<Engine::Prefab>("Cell", [](Engine::GameObject&) {});
        world = Engine::GameObject::Create("World");
        cellParent = Engine::GameObject::Create("Cells", &world->transform());
        references.cellParent = Engine::Ref<Engine::Transform>(&cellParent->transform());
        auto* box = world->AddComponent<Engine::BoxCollider>();
        box->SetCenter({(static_cast<float>(width) - 1.f) / 2.f, 0.f, (static_cast<float>(depth) - 1.f) / 2.f});
        box->SetSize({static_cast<float>(width), 1.f, static_cast<float>(depth)});
        highlighter = Engine::GameObject::Create("Edge")->AddComponent<UI::MaterialHighlighter>();
        references.edgeHighlighter = Engine::Ref<UI::MaterialHighlighter>(highlighter);
        flash = Engine::GameObject::Create("Flash")->AddComponent<Camera::ColorFlash>();
        references.placementFlash = Engine::Ref<Camera::ColorFlash>(flash);
        buildingParent = Engine::GameObject::Create("Buildings");
        partParent = Engine::GameObject::Create("Parts");
        references.buildingParent = Engine::Ref<Engine::Transform>(&buildingParent->transform());
        references.partParent = Engine::Ref<Engine::Transform>(&partParent->transform());
        references.buildingPrefab = std::make_shared<Engine::Prefab>("Building", [this](Engine::GameObject& root) {
            auto* building = root.AddComponent<City::Building>();
            if (buildingOptions.probes) {
                root.AddComponent<City::PlacementProbe>()->SetBuilding(building);
                root.AddComponent<City::BoundsProbe>()->SetBuilding(building);
            }
            root.AddComponent<Engine::BoxCollider>()->SetCenter({0.f, 0.5f, 0.f});
            root.AddComponent<RecordingBuildingChild>()->throwOnSetup = buildingOptions.childThrows;
            if (buildingOptions.influence) {
                root.AddComponent<City::AreaInfluence>()->SetSettings(*buildingOptions.influence);
            }
        });
        references.partPrefab = std::make_shared<Engine::Prefab>(
            "Part", [](Engine::GameObject& root) { root.AddComponent<City::BuildingPart>(); });
        grid = world->AddComponent<City::WorldGrid>();
    }

    static std::string Item(const std::string& id) {
        return "<ItemDefinition><identifier>" + id +
               "</identifier><requiresUnlock>false</requiresUnlock><prefabPath>Parts/" + id +
               "</prefabPath></ItemDefinition>";
    }

    // A new building record of the style at the position, as the offer picker makes one.
    std::shared_ptr<City::BuildingRecord> NewBuilding(const std::string& style, Engine::Vector3 position) {
        City::SelectorChoice choice = grid->CreateSelectorById(Engine::Guid::NewGuid(), style, "");
        return std::make_shared<City::BuildingRecord>(position, Engine::Quaternion::identity,
                                                      std::move(choice.selector), choice.definitionId);
    }
    // A new part record of the item, on the building when one is given.
    std::shared_ptr<City::PlacedItemRecord> NewPart(const std::string& item, Engine::Vector3 position,
                                                    const City::BuildingRecord* on = nullptr) {
        auto record = std::make_shared<City::PlacedItemRecord>(position, Engine::Quaternion::identity,
                                                               grid->catalog().GetItem(item));
        if (on != nullptr) {
            record->parentId = on->id;
        }
        return record;
    }
    ~CityRig() {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
    }
    CityRig(const CityRig&) = delete;
    CityRig& operator=(const CityRig&) = delete;

    // Registers a cell variant prefab under the fixture folder (a later registration replaces it).
    static void RegisterVariant(const std::string& id, MarkerLayout layout) {
        Engine::Resources::RegisterPrefab("T/" + id, VariantPrefab(id, std::move(layout)));
    }

    City::PrefabCatalog& MakeCatalog() {
        if (!catalog) {
            City::ContentLoaderSettings settings;
            settings.resourcesFolder = "T";
            loader = std::make_unique<City::ContentLoader>(std::move(settings));
            catalog = std::make_unique<City::PrefabCatalog>(*loader, localisation, save, application, bus);
            catalog->Initialize();
        }
        return *catalog;
    }

    // Builds the catalog and the grid's cells.
    City::WorldGrid& Start(const std::string& sessionName = "session") {
        grid->SetServices(references, MakeCatalog(), session, container);
        grid->Initialize(Ostran::Core::SeedKey(sessionName));
        return *grid;
    }

    [[nodiscard]] City::GridCell& Cell(int i, int j) const { return *grid->cellGrid().Get(i, j); }

    static void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Engine::TweenManager::Update(Engine::UpdateType::Normal, dt, dt);
        }
    }

    ContentFixture content;
    FakeSaveService save;
    FakeLocalisation localisation;
    FakeApplication application;
    FakeWorldSession session;
    Engine::SignalBus bus;
    Engine::DiContainer container;
    std::unique_ptr<City::ContentLoader> loader;
    std::unique_ptr<City::PrefabCatalog> catalog;
    City::WorldReferences references;
    Engine::GameObject* world = nullptr;
    Engine::GameObject* cellParent = nullptr;
    UI::MaterialHighlighter* highlighter = nullptr;
    Camera::ColorFlash* flash = nullptr;
    Engine::GameObject* buildingParent = nullptr;
    Engine::GameObject* partParent = nullptr;
    BuildingPrefabOptions buildingOptions;
    City::WorldGrid* grid = nullptr;
};

} // namespace Ostrane::Kavi7::Fakes
