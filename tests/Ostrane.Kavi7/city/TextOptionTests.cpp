/*
 * Checks an editable text on a placed sign through its whole life: derived from the authored label
 * at set-up, previewed while typing, stored on confirmation, undone, redone and read back after a
 * rebuild. Each test registers a small sign prefab, spawns it from a record and then drives the
 * dialog of the rig by hand. The value without its prefix lives in the record's choices, whereas
 * the label shows prefix plus value, and the assertions keep the two apart.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/TextOption.h"
#include "engine/ui/Text.h"
#include "tests/Ostrane.Kavi7/fakes/OptionRig.h"

using namespace Ostrane::Kavi7;
using City::TextOption;

namespace {

// A sign whose label was authored as prefix + text; a board shown and a blank hidden at set-up.
Engine::Prefab Sign(const std::string& prefix, const std::string& authored) {
    return Engine::Prefab("sign", [prefix, authored](Engine::GameObject& root) {
        root.AddComponent<City::AttachSocket>();
        Engine::GameObject* plate = Engine::GameObject::Create("plate", &root.transform());
        auto* label = plate->AddComponent<Engine::Text>();
        label->SetText(authored);
        Engine::GameObject* board = Engine::GameObject::Create("board", &root.transform());
        // The board starts hidden and the blank shown, the reverse of what set-up must produce, so
        // both later checks show a real change.
        board->SetActive(false);
        TextOption::Settings settings;
        settings.prefix = prefix;
        settings.label = Engine::Ref<Engine::Text>(label);
        settings.shownObject = Engine::Ref<Engine::Component>(&board->transform());
        settings.hiddenObject = Engine::Ref<Engine::GameObject>(Engine::GameObject::Create("blank", &root.transform()));
        root.AddComponent<TextOption>()->SetSettings(settings);
    });
}

class TextOptionTest : public ::testing::Test {
protected:
    City::BuildingPart* SpawnSign(const std::shared_ptr<City::PlacedItemRecord>& record, const std::string& prefix,
                                  const std::string& authored) {
        // Registered anew on each call under the same path, so the spawn that follows builds from
        // the prefix and text just given.
        Engine::Resources::RegisterPrefab("T/Parts/sign", Sign(prefix, authored));
        return rig.Spawn(record);
    }
    static TextOption& Option(const City::BuildingPart* part) { return *Fakes::OptionRig::On<TextOption>(part); }
    static std::string Label(const City::BuildingPart* part) { return Option(part).settings().label->text(); }

    Fakes::OptionRig rig{"text-option"};
};

} // namespace

TEST_F(TextOptionTest, TheAuthoredTextWithoutItsPrefixIsTheFirstValue) {
    struct Case {
        std::string prefix;
        std::string authored;
        std::string value;
    };
    for (const Case& c : {Case{"Shop: ", "Shop: Bakery", "Bakery"},
                          {"Shop: ", "Shop: Shop: Mill", "Mill"}, // every occurrence goes
                          {"", "Quay 4", "Quay 4"},
                          {"No. ", "Pier", "Pier"}}) {
        SCOPED_TRACE(c.authored);
        auto record = Fakes::OptionRig::Record("sign");
        City::BuildingPart* part = SpawnSign(record, c.prefix, c.authored);
        EXPECT_EQ(Option(part).value(), c.value);
        // In the second case both prefixes are cut, leaving "Mill", and the label then reads
        // "Shop: Mill": it is rebuilt from prefix and value, not left as authored.
        EXPECT_EQ(Label(part), c.prefix + c.value);
        // Set-up writes the derived value into the record as well, which is what a later rebuild
        // reads.
        EXPECT_EQ(record->choices.Find(TextOption::ChoiceKey())->AsString(), c.value);
        EXPECT_TRUE(part->socket()->transform().Find("board")->gameObject().activeSelf());
        EXPECT_FALSE(part->socket()->transform().Find("blank")->gameObject().activeSelf());
    }
}

TEST_F(TextOptionTest, ConfirmingAnEntryIsAnUndoableEditAndBlankEntriesBecomeTheDefault) {
    struct Case {
        std::string typed;
        std::string stored;
    };
    for (const Case& c : {Case{"Harbour Inn", "Harbour Inn"},
                          {"", TextOption::DefaultText},
                          {"  \t ", TextOption::DefaultText},
                          {"<b>Bold</b>", "<b>Bold</b>"}}) {
        SCOPED_TRACE(c.typed);
        auto record = Fakes::OptionRig::Record("sign");
        City::BuildingPart* part = SpawnSign(record, "Shop: ", "Shop: Bakery");
        part->PrimaryActionRequested.Invoke();
        ASSERT_NE(rig.dialogs.open, 0);
        EXPECT_EQ(rig.dialogs.typed, "Bakery");
        EXPECT_FALSE(rig.dialogs.request.showCloseButton);
        // Typing reaches the label unfiltered. For the blank entry the preview is the prefix plus
        // the raw spaces, and the default text takes their place on confirmation.
        rig.dialogs.Type(c.typed);
        EXPECT_EQ(Label(part), "Shop: " + c.typed); // previewed, not stored
        EXPECT_EQ(record->choices.Find(TextOption::ChoiceKey())->AsString(), "Bakery");
        rig.dialogs.Press(0);
        EXPECT_EQ(rig.dialogs.open, 0);
        EXPECT_EQ(Label(part), "Shop: " + c.stored);
        EXPECT_EQ(record->choices.Find(TextOption::ChoiceKey())->AsString(), c.stored);
        EXPECT_FALSE(Option(part).settings().label->richText()); // typed markup stays text

        // Undo and redo act on the part that is still standing, so its label and value must follow
        // the history without a respawn.
        rig.history.Undo();
        EXPECT_EQ(Label(part), "Shop: Bakery");
        rig.history.Redo();
        EXPECT_EQ(Option(part).value(), c.stored);

        // Rebuilt from its record, the sign says what was confirmed, not what the model says.
        Fakes::OptionRig::Remove(part);
        part = SpawnSign(record, "Shop: ", "Shop: Bakery");
        EXPECT_EQ(Label(part), "Shop: " + c.stored);
    }
}

TEST_F(TextOptionTest, CancellingAfterAPreviewRestoresTheStoredText) {
    auto record = Fakes::OptionRig::Record("sign");
    City::BuildingPart* part = SpawnSign(record, "Shop: ", "Shop: Bakery");
    part->PrimaryActionRequested.Invoke();
    rig.dialogs.Type("Forge");
    EXPECT_EQ(Label(part), "Shop: Forge");
    rig.dialogs.Press(1);
    EXPECT_EQ(rig.dialogs.open, 0);
    EXPECT_EQ(Label(part), "Shop: Bakery");
    EXPECT_EQ(Option(part).value(), "Bakery");
    // A cancelled preview must leave no history entry, or the next undo would appear to do
    // nothing.
    EXPECT_EQ(rig.history.UndoCount(), 0);
}
