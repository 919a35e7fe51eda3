#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "assets/Prefabs/CityPrefabs.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Random.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/render/post/VolumeProfile.h"
#include "engine/resources/StreamingAssets.h"
#include "engine/scene/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "tests/Ostrane.Kavi7/fakes/ContentFixture.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

using namespace Ostrane::Kavi7;
using City::PrefabCatalog;

namespace {

std::string Header(const std::string& id, const std::string& data, const std::string& items, float weight = 1.f) {
    return "<ColourPairDefinition><identifier>" + id + "</identifier><dataFile>" + data + "</dataFile><itemsFile>" +
           items + "</itemsFile><weight>" + std::to_string(weight) + "</weight></ColourPairDefinition>";
}

std::string Data(const std::vector<std::string>& tables, const std::string& links = "") {
    std::string text = "<CellDefinitionData><tableSet>";
    for (const std::string& name : tables) {
        text += "<Table name=\"" + name + "\"><Tier><Candidate value=\"Buildings/" + name + "\"/></Tier></Table>";
    }
    return text + "</tableSet><cellTable name=\"g\"><Tier><Candidate value=\"Cells/g\"/></Tier></cellTable><pairList>" +
           links + "</pairList></CellDefinitionData>";
}

std::string Link(const std::string& a, const std::string& b, float span) {
    return "<SkyLink maxSpan=\"" + std::to_string(span) + "\" prefab=\"Parts/bridge\"><endA tableName=\"" + a +
           "\"/><endB tableName=\"" + b + "\"/></SkyLink>";
}

std::string Item(const std::string& id, bool gated = false, const std::string& prefab = "Parts/p") {
    return "<ItemDefinition><identifier>" + id + "</identifier><requiresUnlock>" + (gated ? "true" : "false") +
           "</requiresUnlock><prefabPath>" + prefab + "</prefabPath></ItemDefinition>";
}

// A catalog over fixture content in its own resources folder.
struct CatalogRig {
    explicit CatalogRig(const std::string& name) : content(name) {
        bus.DeclareSignal<App::CatalogKeySignal>();
        Engine::Resources::RegisterPrefab("T/Parts/p", Engine::Prefab("p", [](Engine::GameObject& root) {
                                              root.AddComponent<City::AttachSocket>();
                                          }));
    }
    PrefabCatalog& Make(City::ContentLoaderSettings settings = {}) {
        settings.resourcesFolder = "T";
        loader = std::make_unique<City::ContentLoader>(std::move(settings));
        catalog = std::make_unique<PrefabCatalog>(*loader, localisation, save, application, bus);
        catalog->Initialize();
        return *catalog;
    }

    Fakes::ContentFixture content;
    Fakes::FakeSaveService save;
    Fakes::FakeLocalisation localisation;
    Fakes::FakeApplication application;
    Engine::SignalBus bus;
    std::unique_ptr<City::ContentLoader> loader;
    std::unique_ptr<PrefabCatalog> catalog;
};

City::BuildingRecord RecordOf(const PrefabCatalog& catalog, const std::string& style, const std::string& table) {
    for (const auto& candidate : catalog.GetCellDefinition(style)->tables) {
        if (candidate->name == table) {
            return City::BuildingRecord({}, {}, std::make_shared<City::SeededSelector>(candidate, 1, false), style);
        }
    }
    auto selector = std::make_shared<City::SeededSelector>(catalog.GetCellDefinition(style)->tables[0], 1, false);
    selector->SetTableName(table);
    return City::BuildingRecord({}, {}, selector, style);
}

} // namespace

TEST(PrefabCatalog, RegistersStylesTablesItemsAndPairsInOrder) {
    CatalogRig rig("catalog-register");
    rig.content.Write("T/Manifest.xml", "<ContentManifest><headers>" + Header("meadow", "a.xml", "ai.xml") +
                                            Header("b", "b.xml", "bi.xml") + Header("b", "b2.xml", "") +
                                            "</headers></ContentManifest>");
    rig.content.Write("T/a.xml", Data({"a1", "a2"}, Link("a1", "b1", 3) + Link("b1", "a1", 4)));
    rig.content.Write("T/b.xml", Data({"b1"}));
    rig.content.Write("T/b2.xml", Data({"c1", "c2"}));
    rig.content.Write("T/ai.xml",
                      "<ItemDefinitionList><items>" + Item("x") + Item("y", true) + "</items></ItemDefinitionList>");
    rig.content.Write("T/bi.xml", "<ItemDefinitionList><items>" + Item("x") + Item("z", false, "Parts/none") +
                                      "</items></ItemDefinitionList>");
    Engine::LogCapture log;
    PrefabCatalog& catalog = rig.Make();

    // The later of two styles with one id wins, and both keep their tables in the global list.
    EXPECT_EQ(catalog.cellDefinitions().Count(), 2);
    EXPECT_EQ(catalog.GetCellDefinition("b")->tables[0]->name, "c1");
    std::vector<std::string> names;
    for (const auto& table : catalog.variantTables()) {
        names.push_back(table->name + "@" + std::to_string(table->globalIndex) + "/" +
                        std::to_string(table->indexInDefinition) + ":" + table->ownerId);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a1@0/0:meadow", "a2@1/1:meadow", "b1@2/0:b", "c1@3/0:b", "c2@4/1:b"}));
    ASSERT_NE(catalog.defaultCellDefinition(), nullptr);
    EXPECT_EQ(catalog.defaultCellDefinition()->header.identifier, "meadow");

    // Items: the first of a duplicate id wins, one without a prefab is left out, the empty item is added
    // after the tracker was made.
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "x is defined twice"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Parts/none"));
    EXPECT_FALSE(catalog.itemDefinitions().ContainsKey("z"));
    const auto& empty = catalog.itemDefinitions().At(PrefabCatalog::EmptyItemKey);
    EXPECT_EQ(empty->SortKey(), -999);
    EXPECT_EQ(empty->listIndex, -1);
    ASSERT_NE(catalog.unlockTracker(), nullptr);
    EXPECT_EQ(catalog.unlockTracker()->AvailableItems().size(), 1u);
    EXPECT_NE(catalog.GetItem("x")->preview, nullptr);

    // Pairs: one key for either order, the later definition kept with a warning.
    EXPECT_EQ(catalog.pairs().Count(), 1);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "a1|b1"));
    City::SkyLinkDefinition link;
    ASSERT_TRUE(catalog.pairs().TryGet("b1", "a1", link));
    EXPECT_FLOAT_EQ(link.maxSpan, 4.f);

    // The built-in look preset comes first.
    ASSERT_FALSE(catalog.contentEntries().empty());
    EXPECT_EQ(catalog.contentEntries()[0].identifier, PrefabCatalog::BuiltInPresetId);
    EXPECT_EQ(catalog.contentEntries()[0].GetDisplayName(), std::string("text of ") + PrefabCatalog::BuiltInPresetKey);
    EXPECT_TRUE(rig.loader->loadStarted());
}

TEST(PrefabCatalog, LookupsOfUnknownIdsFailAndUnsafeIdsNeverBecomePaths) {
    CatalogRig rig("catalog-lookups");
    rig.content.Write("T/Manifest.xml", "<ContentManifest><headers>" + Header("meadow", "a.xml", "ai.xml") +
                                            "</headers></ContentManifest>");
    rig.content.Write("T/a.xml", Data({"a1"}));
    rig.content.Write("T/ai.xml", "<ItemDefinitionList><items>" + Item("x") + "</items></ItemDefinitionList>");
    rig.content.Write("secret.xml", "<x/>");
    PrefabCatalog& catalog = rig.Make();
    Engine::LogCapture log;
    EXPECT_THROW((void)catalog.GetCellDefinition("nope"), Engine::KeyNotFoundException);
    EXPECT_THROW((void)catalog.GetItem("nope"), Engine::KeyNotFoundException);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "nope"));
    log.Clear();
    EXPECT_EQ(catalog.LoadPrefab("Parts/missing"), nullptr);
    EXPECT_EQ(log.Entries().size(), 0u);
    for (const char* id : {"../secret", "/secret", "Parts/../../secret", "Parts\\p", "./Parts/p", ""}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(catalog.LoadPrefab<Engine::TextAsset>(id), nullptr);
    }
    EXPECT_EQ(log.Count(Engine::LogType::Error), 6u);
    Engine::Resources::RegisterPrefab("T/Buildings/collided", Engine::Prefab("collided", [](Engine::GameObject& root) {
                                          auto* collider = root.AddComponent<Engine::MeshCollider>();
                                          collider->SetSharedMesh(
                                              Engine::Primitives::Shared(Engine::PrimitiveType::Cube));
                                          root.AddComponent<City::PartModelDetails>()->SetMeshCollider(collider);
                                      }));
    EXPECT_EQ(catalog.GetModelMesh("Buildings/collided"), Engine::Primitives::Shared(Engine::PrimitiveType::Cube));
    EXPECT_EQ(catalog.GetModelMesh("Parts/p"), nullptr);
    EXPECT_NE(catalog.GetModel("Parts/p"), nullptr);
    EXPECT_EQ(catalog.GetModel("Parts/missing"), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Parts/missing"));
}

TEST(PrefabCatalog, CycleVariantWrapsWithinAStyleAndOverAllStyles) {
    CatalogRig rig("catalog-cycle");
    rig.content.Write("T/Manifest.xml", "<ContentManifest><headers>" + Header("meadow", "a.xml", "") +
                                            Header("b", "b.xml", "") + "</headers></ContentManifest>");
    rig.content.Write("T/a.xml", Data({"a1", "a2"}));
    rig.content.Write("T/b.xml", Data({"b1", "b2"}));
    PrefabCatalog& catalog = rig.Make();
    struct Case {
        const char* style;
        const char* table;
        bool within;
        const char* next;
    };
    for (const Case c : {Case{"meadow", "a1", true, "a2"},
                         {"meadow", "a2", true, "a1"},
                         {"meadow", "zz", true, "a1"},
                         {"meadow", "a2", false, "b1"},
                         {"b", "b2", false, "a1"},
                         {"b", "zz", false, "b1"}}) {
        SCOPED_TRACE(std::string(c.style) + "/" + c.table + (c.within ? " within" : " across"));
        EXPECT_EQ(catalog.CycleVariant(RecordOf(catalog, c.style, c.table), c.within)->name, c.next);
    }
}

TEST(PrefabCatalog, RandomPicksOfStylesAndTables) {
    CatalogRig rig("catalog-picks");
    rig.content.Write("T/Manifest.xml", "<ContentManifest><headers>" + Header("meadow", "a.xml", "", 1.f) +
                                            Header("b", "b.xml", "", 1000.f) + "</headers></ContentManifest>");
    rig.content.Write("T/a.xml", Data({"a1", "a2"}));
    rig.content.Write("T/b.xml", Data({"b1"}));
    PrefabCatalog& catalog = rig.Make();
    Engine::Random::InitState(3);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(catalog.PickRandomDefinition(false, true)->header.identifier, "b");
        EXPECT_EQ(catalog.PickRandomDefinition(false, false)->header.identifier, "b");
        EXPECT_EQ(catalog.GetVariantTable(*catalog.GetCellDefinition("meadow"), "a1", false)->name, "a2");
    }
    const auto& b = *catalog.GetCellDefinition("b");
    EXPECT_EQ(catalog.GetVariantTable(b, "b1", false), nullptr);
    EXPECT_EQ(catalog.GetVariantTable(b, "b1", true)->name, "b1");
}

// Apart from the test above: a second catalog built while the first is alive can see the first one's
// content (an open point of the content loader), which made the combined test fail now and then.
TEST(PrefabCatalog, RandomPicksWithOnlyTheDefaultStyle) {
    CatalogRig onlyDefault("catalog-only-default");
    onlyDefault.content.Write("T/Manifest.xml", "<ContentManifest><headers>" + Header("meadow", "a.xml", "") +
                                                    "</headers></ContentManifest>");
    onlyDefault.content.Write("T/a.xml", Data({"a1"}));
    PrefabCatalog& single = onlyDefault.Make();
    EXPECT_EQ(single.PickRandomDefinition(false, true), nullptr);
    EXPECT_THROW((void)single.PickRandomDefinition(false, false), Engine::ArgumentException);
    EXPECT_EQ(single.PickRandomDefinition(true, true)->header.identifier, "meadow");
}

// The world grid builds a catalog while an older one (and its background manifest load) may still be
// alive; each must read only its own folder.
TEST(PrefabCatalog, TwoCatalogsAliveAtOnceReadTheirOwnContent) {
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        CatalogRig first("catalog-first");
        first.content.Write("T/Manifest.xml", "<ContentManifest><headers>" + Header("meadow", "a.xml", "") +
                                                  Header("b", "b.xml", "") + "</headers></ContentManifest>");
        first.content.Write("T/a.xml", Data({"a1"}));
        first.content.Write("T/b.xml", Data({"b1"}));
        PrefabCatalog& one = first.Make();

        CatalogRig second("catalog-second");
        second.content.Write("T/Manifest.xml", "<ContentManifest><headers>" + Header("meadow", "c.xml", "") +
                                                   "</headers></ContentManifest>");
        second.content.Write("T/c.xml", Data({"c1"}));
        Engine::LogCapture errors;
        PrefabCatalog& two = second.Make();
        EXPECT_FALSE(errors.Contains(Engine::LogType::Error, "cannot be read"));
        EXPECT_EQ(two.cellDefinitions().Count(), 1);
        EXPECT_EQ(two.GetCellDefinition("meadow")->tables.front()->name, "c1");
        EXPECT_EQ(one.cellDefinitions().Count(), 2);
    }
}

TEST(PrefabCatalog, MaterialPoolHandsEntriesOutWithoutRepeats) {
    CatalogRig rig("catalog-materials");
    rig.content.Write("T/Manifest.xml",
                      "<ContentManifest><headers>" + Header("meadow", "a.xml", "") + "</headers></ContentManifest>");
    rig.content.Write("T/a.xml", Data({"a1"}));
    City::ContentLoaderSettings settings;
    for (int i = 0; i < 3; ++i) {
        auto material = std::make_shared<Engine::Material>(Engine::Shader::Find("Lit"));
        material->SetName("m" + std::to_string(i));
        settings.materialEntries.push_back({.index = i, .material = material, .ratio = {1, 1}});
    }
    auto wide = std::make_shared<Engine::Material>(Engine::Shader::Find("Lit"));
    wide->SetName("wide");
    settings.materialEntries.push_back({.index = 3, .material = wide, .ratio = {16, 9}});
    PrefabCatalog& catalog = rig.Make(settings);

    EXPECT_EQ(catalog.FindMaterialEntry("m1").index, 1);
    EXPECT_THROW((void)catalog.FindMaterialEntry("m9"), Engine::InvalidOperationException);
    EXPECT_EQ(catalog.NextMaterialEntry(catalog.FindMaterialEntry("m0"))->index, 1);
    EXPECT_EQ(catalog.NextMaterialEntry(catalog.FindMaterialEntry("m2"))->index, 0);
    EXPECT_EQ(catalog.NextMaterialEntry(catalog.FindMaterialEntry("wide"))->index, 3);
    EXPECT_FALSE(catalog.NextMaterialEntry(City::MaterialEntry{.ratio = {4, 3}}).has_value());

    // Seeds whose refresh draws stay at or below 0.9 for the first three picks hand out all three squares.
    for (int seed = 0; seed < 200; ++seed) {
        rig.catalog.reset();
        PrefabCatalog& fresh = rig.Make(settings);
        Engine::Random::InitState(seed);
        std::vector<int> picked;
        for (int i = 0; i < 3; ++i) {
            picked.push_back(fresh.GetRandomMaterialEntry({1, 1})->index);
        }
        std::sort(picked.begin(), picked.end());
        if (picked == std::vector<int>{0, 1, 2}) {
            // The squares ran out while the pool still holds the wide one: the pick falls back to all squares.
            EXPECT_EQ(fresh.CopyMaterialPool().size(), 1u);
            ASSERT_TRUE(fresh.GetRandomMaterialEntry({1, 1}).has_value());
            Engine::LogCapture log;
            EXPECT_FALSE(fresh.GetRandomMaterialEntry({4, 3}).has_value());
            EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "4:3"));
            return;
        }
    }
    FAIL() << "no seed handed out every square entry";
}

TEST(PrefabCatalog, CatalogKeyTogglesOrSetsUnlockAll) {
    CatalogRig rig("catalog-key");
    rig.content.Write("T/Manifest.xml", "<ContentManifest><headers>" + Header("meadow", "a.xml", "ai.xml") +
                                            "</headers></ContentManifest>");
    rig.content.Write("T/a.xml", Data({"a1"}));
    rig.content.Write("T/ai.xml",
                      "<ItemDefinitionList><items>" + Item("x") + Item("y", true) + "</items></ItemDefinitionList>");
    PrefabCatalog& catalog = rig.Make();
    App::UnlockTracker& tracker = *catalog.unlockTracker();
    Engine::LogCapture log;
    rig.bus.Fire(App::CatalogKeySignal{});
    EXPECT_TRUE(tracker.unlockAll());
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "True"));
    rig.bus.Fire(App::CatalogKeySignal{});
    EXPECT_FALSE(tracker.unlockAll());
    rig.bus.Fire(App::CatalogKeySignal{false});
    EXPECT_FALSE(tracker.unlockAll());
    rig.bus.Fire(App::CatalogKeySignal{true});
    EXPECT_TRUE(tracker.unlockAll());
    EXPECT_EQ(catalog.NextItem(0)->identifier, "y");
    EXPECT_EQ(catalog.NextItem(1)->identifier, "x");
    EXPECT_EQ(catalog.NextItem(-7)->identifier, "x");

    catalog.Dispose();
    EXPECT_TRUE(rig.save.profile.registered.empty());
    rig.bus.Fire(App::CatalogKeySignal{false});
    EXPECT_TRUE(tracker.unlockAll());
}

TEST(PrefabCatalog, PickingAnImageAsksThePlayer) {
    CatalogRig rig("catalog-image");
    rig.content.Write("T/Manifest.xml",
                      "<ContentManifest><headers>" + Header("meadow", "a.xml", "") + "</headers></ContentManifest>");
    rig.content.Write("T/a.xml", Data({"a1"}));
    PrefabCatalog& catalog = rig.Make();
    for (const std::string chosen : {"", "/no/such.png"}) {
        SCOPED_TRACE(chosen);
        EXPECT_FALSE(catalog.MaterialFromChosenImage(chosen, {1, 1}).has_value());
    }
    rig.application.chosenFile = "/home/player/a.png";
    EXPECT_EQ(catalog.AskForImage().GetResult(), rig.application.chosenFile);
    EXPECT_THROW((void)catalog.LoadImageMaterial("/no/such.png", {1, 1}), Engine::IOException);
}

TEST(PrefabCatalog, LoadsTheShippedContentWithoutAnError) {
    const std::string previousResources = Engine::Resources::root();
    const std::string previousStreaming = Engine::StreamingAssets::root();
    Engine::Resources::SetRoot(KAVI7_SOURCE_DIR "/assets/Resources");
    Engine::StreamingAssets::SetRoot(KAVI7_SOURCE_DIR "/assets/StreamingAssets");
    const std::vector<std::string> prefabs = Assets::RegisterCityPrefabs();
    Fakes::FakeSaveService save;
    Fakes::FakeLocalisation localisation;
    Fakes::FakeApplication application;
    Engine::SignalBus bus;
    bus.DeclareSignal<App::CatalogKeySignal>();
    {
        Engine::LogCapture log;
        City::ContentLoader loader(Assets::CityContentSettings());
        PrefabCatalog catalog(loader, localisation, save, application, bus);
        catalog.Initialize();
        EXPECT_EQ(log.Count(Engine::LogType::Error), 0u);
        EXPECT_EQ(log.Count(Engine::LogType::Warning), 0u);
        for (const auto& entry : log.Entries(Engine::LogType::Error)) {
            ADD_FAILURE() << entry.message;
        }

        EXPECT_EQ(catalog.cellDefinitions().Count(), 2);
        EXPECT_EQ(catalog.defaultCellDefinition()->header.identifier, "meadow");
        EXPECT_EQ(catalog.contentEntries().size(), 3u);
        EXPECT_EQ(catalog.itemDefinitions().Count(), 8);
        EXPECT_EQ(catalog.unlockTracker()->AvailableItems().size(), 5u);
        EXPECT_EQ(catalog.CopyMaterialPool().size(), 5u); // one square, three wide and one tall poster
        EXPECT_GE(catalog.pairs().Count(), 2);
        // Every prefab the content names exists, and every item has its picture.
        for (const auto& table : catalog.variantTables()) {
            for (const auto& tier : table->tiers) {
                for (const auto& candidate : tier.candidates) {
                    EXPECT_NE(catalog.LoadPrefab(candidate.value), nullptr) << candidate.value;
                }
            }
        }
        for (const auto& [id, definition] : catalog.cellDefinitions()) {
            for (const auto& tier : definition->singleTable->tiers) {
                for (const auto& candidate : tier.candidates) {
                    EXPECT_NE(catalog.LoadPrefab(candidate.value), nullptr) << candidate.value;
                }
            }
            for (const auto& link : definition->skyLinks) {
                EXPECT_NE(catalog.GetModel(link.prefabId), nullptr) << link.prefabId;
            }
        }
        for (const auto& [id, item] : catalog.itemDefinitions()) {
            EXPECT_NE(item->preview, nullptr) << id;
            if (!item->prefabPath.empty()) {
                EXPECT_NE(catalog.GetModel(item->prefabPath), nullptr) << item->prefabPath;
            }
        }
        EXPECT_NE(catalog.GetModelMesh("Buildings/tower_top"), nullptr);
        const City::DefinitionRegistry looks = Assets::CityLookRegistry();
        std::vector<City::ContentEntry> presets = catalog.contentEntries();
        for (size_t i = 1; i < presets.size(); ++i) {
            std::shared_ptr<Engine::VolumeProfile> profile;
            EXPECT_TRUE(presets[i].CreateRuntimeCopy(looks, profile)) << presets[i].identifier;
            EXPECT_FALSE(presets[i].lastLookupName.empty()) << presets[i].identifier;
        }
        EXPECT_EQ(log.Count(Engine::LogType::Warning), 0u);
        catalog.Dispose();
    }
    Engine::Resources::SetRoot(previousResources);
    Engine::StreamingAssets::SetRoot(previousStreaming);
}
