/*
 * Tests offers that appear once the city holds enough buildings. Each definition gets a threshold
 * drawn from the world's seed; spawning or removing buildings through the grid moves the count,
 * and entries come and go with it. Clicking an entry puts the toolbar away and opens an offer
 * dialog, whose answer opens a result dialog, and only the button there starts the placement or
 * brings the toolbar back. The fakes record dialogs, toolbar calls, toasts and placed records, so
 * tests can check both what happened and in which order.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostran.Core/extensions/Util.h"
#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/city/OfferEntry.h"
#include "Ostrane.Kavi7/city/SeededDefinitionPicker.h"
#include "Ostrane.Kavi7/screens/IToolbar.h"
#include "Ostrane.Kavi7/screens/IToolbarAvailability.h"
#include "engine/core/Debug.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture2D.h"
#include "engine/loop/FrameLoop.h"
#include "engine/math/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"
#include "tests/Ostrane.Kavi7/fakes/SaveTestSupport.h"

using namespace Ostrane::Kavi7;
using City::OfferDefinition;
using City::SeededDefinitionPicker;

namespace {

// One object stands in for both toolbar interfaces, so calls made through either land in a single
// list and their relative order can be checked.
class NotedToolbar final : public Screens::IToolbar, public Screens::IToolbarAvailability {
public:
    void Show(bool) override { calls.push_back("show"); }
    void Hide(bool) override { calls.push_back("hide"); }
    void SetAvailable(bool available) override { calls.push_back(available ? "available" : "unavailable"); }
    std::vector<std::string> calls;
};

std::shared_ptr<OfferDefinition> Offer(const std::string& name, int lowest, int highest,
                                       const std::string& style = "harbour") {
    auto offer = std::make_shared<OfferDefinition>();
    offer->name = name;
    offer->lowestCount = lowest;
    offer->highestCount = highest;
    // Each offer gets its own sprite, so comparing icons by pointer tells which offer an entry
    // belongs to.
    offer->icon = Ostran::Core::Util::CreateSprite(
        std::make_shared<Engine::Texture2D>(4, 4, Engine::TextureFormat::RGBA32, false));
    offer->offerText = name + " offered";
    offer->acceptLabel = "yes";
    offer->declineLabel = "no";
    offer->acceptText = name + " accepted";
    offer->declineText = name + " declined";
    offer->cellStyleId = style;
    return offer;
}

class SeededDefinitionPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The signal is declared before the subscription, and both come before the rig starts.
        rig.bus.DeclareSignal<App::ToastTextSignal>();
        toastToken = rig.bus.Subscribe<App::ToastTextSignal>(
            [this](const App::ToastTextSignal& signal) { toasts.push_back(signal.text); });
        rig.Start("offers");
        panel = Engine::GameObject::Create("Offers");
    }

    // Creates and configures a new picker; the thresholds can be read as soon as it returns. The
    // services point at members of the fixture, and accepted buildings end up in placed.
    SeededDefinitionPicker& Make(std::vector<std::shared_ptr<const OfferDefinition>> offers) {
        City::OfferSettings settings;
        settings.definitions = std::move(offers);
        settings.entryParent = Engine::Ref<Engine::Transform>(&panel->transform());
        settings.entryPrefab = std::make_shared<Engine::Prefab>("Entry", [](Engine::GameObject& root) {
            auto* entry = root.AddComponent<City::OfferEntry>();
            entry->image = Engine::Ref<Engine::Image>(root.AddComponent<Engine::Image>());
            entry->button = Engine::Ref<Engine::Button>(root.AddComponent<Engine::Button>());
        });
        SeededDefinitionPicker::Services services;
        services.grid = rig.grid;
        services.windows = &windows;
        services.toolbar = &toolbar;
        services.toolbarAvailability = &toolbar;
        services.signalBus = &rig.bus;
        services.container = &rig.container;
        services.beginPlacement = [this](std::shared_ptr<City::BuildingRecord> record) {
            placed.push_back(std::move(record));
        };
        picker = Engine::GameObject::Create("Picker")->AddComponent<SeededDefinitionPicker>();
        picker->Configure(std::move(settings), std::move(services));
        return *picker;
    }

    std::shared_ptr<City::BuildingRecord> Build(float x) {
        auto record = rig.NewBuilding("meadow", {x, 0.f, 1.f});
        rig.grid->SpawnBuilding(record, {}, false);
        return record;
    }
    void Demolish(const std::shared_ptr<City::BuildingRecord>& record) { rig.grid->RemoveBuilding(*record, {}, true); }
    // Invokes the handler directly, and at() throws if the entry is missing, so a wrong index
    // fails the test.
    void Click(std::size_t entry) const { picker->entries().at(entry)->button->onClick().Invoke(); }
    // Dialogs are numbered in the order they were opened and stay in the list after closing. In an
    // offer dialog button 0 accepts and button 1 declines.
    void Press(std::size_t dialog, std::size_t button) const { windows.dialogs.at(dialog).buttons.at(button).action(); }

    Fakes::CityRig rig{"offer-picker"};
    Fakes::FakeWindows windows;
    NotedToolbar toolbar;
    Engine::GameObject* panel = nullptr;
    SeededDefinitionPicker* picker = nullptr;
    std::vector<std::shared_ptr<City::BuildingRecord>> placed;
    std::vector<std::string> toasts;
    // Declared last and so destroyed first, which ends the subscription while the toast list and
    // the bus still exist.
    Engine::SubscriptionToken toastToken;
};

} // namespace

TEST_F(SeededDefinitionPickerTest, ThresholdsAreDrawnFromTheWorldsSeedInListOrder) {
    const auto fixed = Offer("fixed", 99, 99);
    const auto ranged = Offer("ranged", 3, 7);
    Make({fixed, ranged});
    const auto first = picker->thresholds();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].second, 99);
    EXPECT_GE(first[1].second, 3);
    EXPECT_LT(first[1].second, 7); // the highest count is left out

    // Replays the draws by hand. The fixed offer's range has to be drawn as well, because
    // thresholds follow list order and the second depends on what the first took from the
    // generator.
    Engine::Random::InitState(rig.grid->worldKey().GetSeed());
    EXPECT_EQ(Engine::Random::Range(99, 99), 99);
    EXPECT_EQ(first[1].second, Engine::Random::Range(3, 7));
    // The replay has moved the generator on, so getting the same thresholds again shows that the
    // reset seeds it anew.
    picker->ResetThresholds(rig.grid->worldKey().GetSeed());
    EXPECT_EQ(picker->thresholds(), first);

    // The same definition listed twice is refused.
    EXPECT_THROW(Make({fixed, ranged, fixed}), Engine::ArgumentException);
}

TEST_F(SeededDefinitionPickerTest, EntriesComeAtTheirCountAndGoWhenTheCountDropsBelowIt) {
    const auto harbour = Offer("harbour hall", 2, 2);
    const auto tower = Offer("clock tower", 2, 2);
    Make({harbour, tower});
    Build(1.f);
    EXPECT_TRUE(picker->entries().empty());
    const auto second = Build(3.f);
    // Both offers share threshold 2, so the second building brings both at once.
    ASSERT_EQ(picker->entries().size(), 2u);
    EXPECT_EQ(picker->entries()[0]->image->sprite(), harbour->icon); // in settings order
    EXPECT_EQ(picker->entries()[1]->image->sprite(), tower->icon);
    EXPECT_EQ(picker->entries()[0]->threshold, 2);

    const auto third = Build(5.f);
    EXPECT_EQ(picker->entries().size(), 2u);
    Demolish(third); // back at two: the offers on screen are not shown twice
    EXPECT_EQ(picker->entries().size(), 2u);
    EXPECT_TRUE(toasts.empty());

    Demolish(second); // below the count, as when the placement is undone
    // Entries leave the picker's list before their objects leave the panel; the tick lets the
    // pending destruction finish so the child count is right.
    Engine::FrameLoop::Tick(0.f);
    EXPECT_TRUE(picker->entries().empty());
    EXPECT_EQ(panel->transform().childCount(), 0u);
    // One message for each withdrawn offer.
    EXPECT_EQ(toasts, (std::vector<std::string>(2, SeededDefinitionPicker::WithdrawnMessage)));

    // The count goes from 1 back to 2. A withdrawn offer is not used up, so both return.
    Build(7.f);
    EXPECT_EQ(picker->entries().size(), 2u);
}

TEST_F(SeededDefinitionPickerTest, AcceptingAnOfferHandsANewBuildingOfItsStyleToThePlacement) {
    Make({Offer("harbour hall", 1, 1)});
    Build(1.f);
    Click(0);
    EXPECT_EQ(toolbar.calls, (std::vector<std::string>{"hide", "unavailable"}));
    ASSERT_EQ(windows.dialogs.size(), 1u);
    EXPECT_EQ(windows.dialogs[0].message, "harbour hall offered");
    EXPECT_FALSE(windows.dialogs[0].showCloseButton);
    // While its dialog is open the entry stays in the list but cannot be clicked.
    EXPECT_FALSE(picker->entries()[0]->button->interactable());

    Press(0, 0);
    EXPECT_TRUE(picker->entries().empty());
    ASSERT_EQ(windows.dialogs.size(), 2u);
    EXPECT_EQ(windows.dialogs[1].message, "harbour hall accepted");
    // Only dialog 1 is still open: answering closed the offer before the result was shown.
    EXPECT_EQ(windows.open, std::vector<int>{1});
    // Accepting alone places nothing; the record is handed over when the result dialog's button is
    // pressed.
    EXPECT_TRUE(placed.empty());
    Press(1, 0);
    EXPECT_TRUE(windows.open.empty());
    ASSERT_EQ(placed.size(), 1u);
    // The new record's definition comes from the offer's cell style, not from its name.
    EXPECT_EQ(placed[0]->definitionId, "harbour");
    EXPECT_EQ(placed[0]->position, Engine::Vector3::zero);
    EXPECT_EQ(toolbar.calls.size(), 2u); // the placement brings the toolbar back, not the picker
}

TEST_F(SeededDefinitionPickerTest, DecliningRestoresTheToolbarOnlyThroughTheResultsButton) {
    Make({Offer("harbour hall", 1, 1)});
    Build(1.f);
    Click(0);
    Press(0, 1);
    EXPECT_TRUE(picker->entries().empty());
    EXPECT_EQ(windows.dialogs[1].message, "harbour hall declined");
    // Closing the result dialog leaves the toolbar calls unchanged; the button pressed afterwards
    // makes it available first and then shows it.
    windows.dialogs[1].onClose();
    EXPECT_TRUE(picker->secondFlag());
    EXPECT_EQ(toolbar.calls, (std::vector<std::string>{"hide", "unavailable"}));
    Press(1, 0);
    EXPECT_EQ(toolbar.calls, (std::vector<std::string>{"hide", "unavailable", "available", "show"}));
    EXPECT_TRUE(placed.empty());
}

TEST_F(SeededDefinitionPickerTest, ClosingTheOfferGivesTheEntryBack) {
    Make({Offer("harbour hall", 1, 1)});
    Build(1.f);
    Click(0);
    // Closing without an answer is no refusal: the entry can be clicked again and the toolbar
    // returns right away, with no result dialog needed.
    windows.dialogs[0].onClose();
    EXPECT_TRUE(picker->entries()[0]->button->interactable());
    EXPECT_EQ(toolbar.calls, (std::vector<std::string>{"hide", "unavailable", "available", "show"}));
}

TEST_F(SeededDefinitionPickerTest, AnOfferOfAnUnknownStyleStartsNoPlacement) {
    Make({Offer("lost hall", 1, 1, "nowhere")});
    // Make accepts the unknown style; it is looked up only on placement, and the exception comes
    // before the placement callback is reached.
    EXPECT_THROW(picker->PlaceDefinition(*Offer("lost hall", 1, 1, "nowhere")), Engine::KeyNotFoundException);
    EXPECT_TRUE(placed.empty());
}
