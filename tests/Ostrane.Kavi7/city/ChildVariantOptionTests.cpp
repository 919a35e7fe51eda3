/*
 * Spawns a small planter part through the option rig and checks how its variant option and its
 * random picker work together: which entry is picked, what stands under the picker and which name
 * the part's record stores. The fixture registers the builder before each test, Spawn then builds
 * a part from a record, and the helpers read the outcome from the live picker and from the record.
 * A record outlives the part spawned from it, which lets a test remove a part and see what the
 * next one takes over.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/ChildVariantOption.h"
#include "Ostrane.Kavi7/city/IRevealable.h"
#include "Ostrane.Kavi7/city/RandomPartPicker.h"
#include "engine/core/Debug.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/fakes/OptionRig.h"

using namespace Ostrane::Kavi7;
using City::ChildVariantOption;
using City::RandomPartPicker;

namespace {

// A variant that notes how it was shown and hidden.
class NotedVariant final : public Engine::Behaviour, public City::IRevealable {
public:
    void Show(bool instant, float scale) override { shows.push_back({instant, scale}); }
    void Hide(bool instant, float scale) override {
        hides.push_back({instant, scale});
        ++hidden;
    }
    std::vector<std::pair<bool, float>> shows;
    std::vector<std::pair<bool, float>> hides;
    // Shared by all instances, so the count can still be read when the variant that was hidden is
    // gone. Being static, it also carries over between tests, hence the reset in SetUp.
    static inline int hidden = 0;
};

City::PickerEntry Entry(const std::string& name, bool locked) {
    City::PickerEntry entry;
    entry.name = name;
    entry.locked = locked;
    // The root gets a NotedVariant, the mark by which Standing tells a picked variant from other
    // children.
    entry.prefab =
        std::make_shared<Engine::Prefab>(name, [](Engine::GameObject& root) { root.AddComponent<NotedVariant>(); });
    return entry;
}

// A planter: its picker offers "fern" and "rose"; "crane" is locked (the unlock content's item id
// stands in for a variant id) and so is "lily".
void BuildPlanter(Engine::GameObject& root) {
    root.AddComponent<City::AttachSocket>();
    auto* picker = root.AddComponent<RandomPartPicker>();
    // The order fixes the indexes the tests use: fern is 0, crane 1, rose 2 and lily 3.
    picker->SetEntries({Entry("fern", false), Entry("crane", true), Entry("rose", false), Entry("lily", true)});
    ChildVariantOption::Settings settings;
    settings.picker = Engine::Ref<RandomPartPicker>(picker);
    // Its parent is the object that carries the picker, so it is a child of the picker's transform
    // too. It has no NotedVariant, which keeps it out of the count in Standing.
    settings.placeholder = Engine::Ref<Engine::GameObject>(Engine::GameObject::Create("stand-in", &root.transform()));
    settings.primaryLabel = Engine::LocalizedString("Content", "next plant");
    root.AddComponent<ChildVariantOption>()->SetSettings(settings);
}

class ChildVariantOptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        NotedVariant::hidden = 0;
        Fakes::FakeCityWorld::RegisterPrefab("Parts/planter", BuildPlanter);
    }

    // Dereferences the lookup unchecked, so the part must carry a picker, as a planter does.
    static RandomPartPicker& Picker(const City::BuildingPart* part) {
        return *Fakes::OptionRig::On<RandomPartPicker>(part);
    }
    static std::string Shown(const City::BuildingPart* part) {
        const City::PickerEntry* entry = Picker(part).currentEntry();
        return entry != nullptr ? entry->name : std::string("none");
    }
    // Reads the record and not the part, so it tells what a later spawn would find. A missing key
    // gives "none", just as a missing entry does in Shown.
    static std::string Stored(const City::PlacedItemRecord& record) {
        const Engine::Value* value = record.choices.Find(ChildVariantOption::ChoiceKey());
        return value != nullptr ? value->AsString() : std::string("none");
    }
    // The variant objects standing under the picker now.
    static int Standing(const City::BuildingPart* part) {
        int count = 0;
        const Engine::Transform& picker = Picker(part).transform();
        for (std::size_t i = 0; i < picker.childCount(); ++i) {
            count += picker.GetChild(i).gameObject().GetComponent<NotedVariant>() != nullptr ? 1 : 0;
        }
        return count;
    }

    Fakes::OptionRig rig{"child-option"};
};

} // namespace

TEST_F(ChildVariantOptionTest, NextVariantSkipsLockedEntriesUntilTheyAreUnlocked) {
    City::BuildingPart* part = rig.Spawn(Fakes::OptionRig::Record("planter"));
    RandomPartPicker& picker = Picker(part);
    struct Case {
        int from;
        int next;
    };
    // From 0 the search passes locked 1 and lands on 2; from 2 it passes locked 3 and wraps round
    // to 0. A locked starting point works too: 1 gives 2, and 3 wraps to 0.
    for (const Case c : {Case{0, 2}, {2, 0}, {1, 2}, {3, 0}}) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(picker.NextVariant(c.from), c.next);
    }
    EXPECT_FALSE(picker.IsAvailable(1));

    // The part is already spawned, so the picker has to take notice of a later unlock. Only crane
    // changes: 0 now leads to 1, while 2 still passes lily and wraps to 0.
    rig.world.catalog().unlockTracker()->UnlockVariant("crane");
    EXPECT_EQ(picker.NextVariant(0), 1);
    EXPECT_TRUE(picker.IsAvailable(1)); // stays available from now on
    EXPECT_EQ(picker.NextVariant(2), 0);
    EXPECT_FALSE(picker.IsAvailable(3));
}

TEST_F(ChildVariantOptionTest, AnUnlockedVariantIsAvailableFromSetUp) {
    // Unlocked before the spawn and asked without a NextVariant call first, so the availability
    // has to come from set-up itself.
    rig.world.catalog().unlockTracker()->UnlockVariant("crane");
    City::BuildingPart* part = rig.Spawn(Fakes::OptionRig::Record("planter"));
    EXPECT_TRUE(Picker(part).IsAvailable(1));
    EXPECT_FALSE(Picker(part).IsAvailable(3));
}

TEST_F(ChildVariantOptionTest, ANewPartShowsOneVariantHidesTheStandInAndStoresTheChoice) {
    auto record = Fakes::OptionRig::Record("planter");
    City::BuildingPart* part = rig.Spawn(record);
    // The first pick may be either unlocked entry, so the test accepts both and compares the
    // stored name with the one it found.
    const std::string shown = Shown(part);
    EXPECT_TRUE(shown == "fern" || shown == "rose") << shown;
    EXPECT_EQ(Stored(*record), shown);
    EXPECT_EQ(Standing(part), 1);
    // The placeholder is switched off, not destroyed: Find still has to return it here.
    EXPECT_FALSE(Picker(part).transform().Find("stand-in")->gameObject().activeSelf());
    EXPECT_EQ(part->primaryLabel().TableEntryReference(), "next plant");
}

TEST_F(ChildVariantOptionTest, ARequestedVariantIsShownOnceThenComesBackFromTheChoices) {
    auto record = Fakes::OptionRig::Record("planter");
    record->childVariant = "lily"; // locked, yet a module slot may ask for it
    City::BuildingPart* part = rig.Spawn(record);
    EXPECT_EQ(Shown(part), "lily");
    // The request is used up. The name moves from childVariant to the stored choices, so later
    // spawns from this record depend on the choice alone.
    EXPECT_TRUE(record->childVariant.empty());
    EXPECT_EQ(Stored(*record), "lily");
    EXPECT_TRUE(Picker(part).IsAvailable(3)); // applied once, it stays on offer on this part

    // Each round builds a new part from the same record. A fresh pick could not pass for the
    // stored one, since lily is locked and a new part starts on fern or rose.
    for (int i = 0; i < 3; ++i) {
        Fakes::OptionRig::Remove(part);
        part = rig.Spawn(record);
        EXPECT_EQ(Shown(part), "lily");
    }
}

TEST_F(ChildVariantOptionTest, AnUnknownStoredNameIsLoggedAndChangesNothing) {
    auto record = Fakes::OptionRig::Record("planter");
    City::BuildingPart* part = rig.Spawn(record);
    const std::string shown = Shown(part);
    // The capture has to exist before the call whose error it checks.
    Engine::LogCapture log;
    Fakes::OptionRig::On<ChildVariantOption>(part)->ApplyVariant("cactus");
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "cactus"));
    EXPECT_EQ(Shown(part), shown);
    EXPECT_EQ(Stored(*record), shown);
}

TEST_F(ChildVariantOptionTest, ThePrimaryActionStepsThroughVariantsAsUndoableEdits) {
    auto record = Fakes::OptionRig::Record("planter");
    City::BuildingPart* part = rig.Spawn(record);
    const std::string first = Shown(part);
    // With crane and lily locked the cycle has two stops, 0 to 2 and 2 to 0, so one step lands on
    // the other name whichever came first.
    const std::string other = first == "fern" ? "rose" : "fern";
    part->PrimaryActionRequested.Invoke();
    EXPECT_EQ(Shown(part), other);
    EXPECT_EQ(Stored(*record), other);
    // Read before Undo and Redo, which swap variants again and could raise the count.
    EXPECT_EQ(NotedVariant::hidden, 1); // the old variant fades out by itself
    rig.history.Undo();
    EXPECT_EQ(Shown(part), first);
    EXPECT_EQ(Stored(*record), first);
    rig.history.Redo();
    EXPECT_EQ(Shown(part), other);

    // Removed, the part no longer answers its action.
    Fakes::OptionRig::On<ChildVariantOption>(part)->OnRemoved(false);
    part->PrimaryActionRequested.Invoke();
    // The redo put the single edit back, so 1 means the second request added nothing; an answered
    // request would have made it 2.
    EXPECT_EQ(rig.history.UndoCount(), 1);
}

TEST(ChildVariantOption, WithoutAPickerSetUpFailsWithAClearError) {
    Fakes::OptionRig rig("child-option-no-picker");
    Fakes::FakeCityWorld::RegisterPrefab("Parts/broken", [](Engine::GameObject& root) {
        root.AddComponent<City::AttachSocket>();
        // SetSettings is not called, so the option has no picker. Set-up runs within Spawn, and
        // the exception comes out of that call.
        root.AddComponent<ChildVariantOption>();
    });
    EXPECT_THROW(rig.Spawn(Fakes::OptionRig::Record("broken")), Engine::InvalidOperationException);
}
