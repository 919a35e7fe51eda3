#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/ChildVariantOption.h"
#include "Ostrane.Kavi7/city/MaterialVariantOption.h"
#include "Ostrane.Kavi7/city/RandomPartPicker.h"
#include "Ostrane.Kavi7/city/TextOption.h"
#include "Ostrane.Kavi7/editing/WorldGridEditing.h"
#include "assets/Prefabs/CityPrefabs.h"
#include "engine/core/Debug.h"
#include "engine/io/ValueCodec.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Text.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"
#include "tests/Ostrane.Kavi7/fakes/OptionRig.h"

using namespace Ostrane::Kavi7;

namespace {

// A world grid over the shipped part models whose options the player changes through the real commands,
// and the same content again in a fresh grid.
class OptionCity {
public:
    explicit OptionCity(const std::string& name) : rig(name) {
        Assets::RegisterCityPrefabs("T");
        rig.content.Write("T/meadow_items.xml", "<ItemDefinitionList><items>" + Item("poster", "Parts/poster_board") +
                                                    Item("planter", "Parts/planter") + Item("well", "Parts/well") +
                                                    "</items></ItemDefinitionList>");
        City::ContentLoaderSettings settings;
        settings.resourcesFolder = "T";
        for (const char* name : {"dawn", "dusk", "noon"}) {
            auto material = std::make_shared<Engine::Material>(Engine::Shader::Find("Lit"));
            material->SetName(name);
            settings.materialEntries.push_back(
                {.index = static_cast<int>(settings.materialEntries.size()), .material = material, .ratio = {16, 9}});
        }
        rig.loader = std::make_unique<City::ContentLoader>(std::move(settings));
        rig.catalog =
            std::make_unique<City::PrefabCatalog>(*rig.loader, rig.localisation, rig.save, rig.application, rig.bus);
        rig.catalog->Initialize();
        Engine::DiContainer& container = rig.container;
        container.BindInstance<App::ISaveService>(rig.save);
        container.BindInstance<Screens::ITextEntryDialogs>(dialogs);
        container.BindInstance<Editing::ICityEditor>(editing);
        container.BindInstance(history);
        container.BindFactory<Editing::PartRecord, City::MaterialEntry, City::MaterialEntry,
                              Editing::ApplyMaterialOptionCommand, Editing::ApplyMaterialOptionCommand::Factory>();
        container.BindFactory<Editing::PartRecord, std::string, std::string, Editing::ApplyChildOptionCommand,
                              Editing::ApplyChildOptionCommand::Factory>();
        container.BindFactory<Editing::PartRecord, std::string, std::string, Editing::ApplyTextOptionCommand,
                              Editing::ApplyTextOptionCommand::Factory>();
        rig.Start("options");
    }

    static std::string Item(const std::string& id, const std::string& prefab) {
        return "<ItemDefinition><identifier>" + id + "</identifier><prefabPath>" + prefab +
               "</prefabPath></ItemDefinition>";
    }
    City::BuildingPart* Place(const std::string& item, float x) {
        return rig.grid->SpawnPart(rig.NewPart(item, {x, 0.f, 2.f}), false);
    }
    template <class T>
    static T& On(const City::BuildingPart* part) {
        return *Fakes::OptionRig::On<T>(part);
    }

    // What the player sees of each option.
    struct Looks {
        std::string poster;
        std::string plant;
        std::string label;
        bool operator==(const Looks&) const = default;
    };
    Looks LooksOf(const City::BuildingPart* poster, const City::BuildingPart* planter,
                  const City::BuildingPart* well) const {
        const City::PickerEntry* plant = On<City::RandomPartPicker>(planter).currentEntry();
        return {On<City::MaterialVariantOption>(poster).settings().renderer->sharedMaterial()->name(),
                plant != nullptr ? plant->name : "none", On<City::TextOption>(well).settings().label->text()};
    }
    City::BuildingPart* Part(const Engine::Guid& id) const { return &rig.grid->GetPart(id); }

    Fakes::CityRig rig;
    Fakes::FakeTextEntryDialogs dialogs;
    Editing::CommandHistory history{rig.save};
    Editing::WorldGridEditing editing{*rig.grid};
};

} // namespace

TEST(PartOptionsRoundTrip, ChoicesMadeThroughTheGridComeBackInAFreshGrid) {
    Engine::Value saved;
    OptionCity::Looks before;
    Engine::Guid posterId, planterId, wellId;
    {
        OptionCity city("options-round-trip");
        City::BuildingPart* poster = city.Place("poster", 1.f);
        City::BuildingPart* planter = city.Place("planter", 3.f);
        City::BuildingPart* well = city.Place("well", 5.f);
        posterId = poster->record()->id;
        planterId = planter->record()->id;
        wellId = well->record()->id;
        EXPECT_EQ(OptionCity::On<City::TextOption>(well).value(), "Town well");
        const OptionCity::Looks fresh = city.LooksOf(poster, planter, well);

        poster->PrimaryActionRequested.Invoke();
        Fakes::CityRig::Step(0.3f);
        planter->PrimaryActionRequested.Invoke();
        well->PrimaryActionRequested.Invoke();
        city.dialogs.Type("Old Mill");
        city.dialogs.Press(0);
        before = city.LooksOf(poster, planter, well);
        EXPECT_NE(before.poster, fresh.poster);
        EXPECT_NE(before.plant, fresh.plant);
        EXPECT_EQ(before.label, "Well: Old Mill");
        EXPECT_EQ(city.history.UndoCount(), 3);

        // Undone and redone through the grid's own part lookup.
        city.history.Undo();
        EXPECT_EQ(city.LooksOf(poster, planter, well).label, "Well: Town well");
        city.history.Redo();
        EXPECT_EQ(city.LooksOf(poster, planter, well), before);
        saved = Engine::ValueCodec::Decode(Engine::ValueCodec::Encode(city.rig.grid->CaptureState()));
    }
    OptionCity fresh("options-round-trip-fresh");
    Engine::LogCapture log;
    fresh.rig.grid->RestoreState(saved, 3);
    EXPECT_EQ(log.Count(Engine::LogType::Error), 0u);
    EXPECT_EQ(fresh.LooksOf(fresh.Part(posterId), fresh.Part(planterId), fresh.Part(wellId)), before);
}
