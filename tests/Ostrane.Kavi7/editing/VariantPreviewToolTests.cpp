/*
 * Plays mouse and key input to the placement tool one frame at a time, then reads back its
 * prepared record, the grid, the undo history, the cues and two hint counters. The tests mostly
 * compare record pointers: a changed pointer means the tool built a new record, an equal one that
 * it kept the old. Input has to be pressed or released before the Step that should see it, since
 * Step runs the frame first and then hands the tool its pointer hits. A palette selection likewise
 * reaches the record with the next Step.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/SeededSelector.h"
#include "Ostrane.Kavi7/editing/VariantPreviewTool.h"
#include "engine/core/Debug.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Shader.h"
#include "engine/render/effects/DecalProjector.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/fakes/EditingToolRig.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Engine::MouseButtonId;
using Engine::Vector3;

// The tool with a preview mesh and two decal projectors sharing one material. The fixture's styles:
// "meadow" (the default one), "harbour" and "cobble", each with the building tables <style>_a and _b.
class VariantPreviewToolTest : public Fakes::EditingToolTest {
protected:
    // Order matters here: signals are declared before anything subscribes to them, the projectors
    // get the shared material before the tool sees them, and Setup runs before the first Frame,
    // because that frame starts the tool. OnEnter comes last, so every test begins with the tool
    // already entered and a record prepared.
    void SetUp() override {
        EditingToolTest::SetUp();
        bus.DeclareSignal<App::PlacementHintSignal>();
        bus.DeclareSignal<App::VariantHintSignal>();
        placedHints = bus.Subscribe<App::PlacementHintSignal>([this] { ++placed; });
        cycledHints = bus.Subscribe<App::VariantHintSignal>([this] { ++cycled; });
        shared = std::make_unique<Engine::Material>(Engine::Shader::Find("Decal"));

        Engine::GameObject& root = *Engine::GameObject::Create("Variants");
        VariantPreviewTool::Settings settings;
        preview = Engine::GameObject::Create("Preview", &root.transform())->AddComponent<Engine::MeshFilter>();
        settings.previewMesh = Engine::Ref<Engine::MeshFilter>(preview);
        for (int i = 0; i < 2; ++i) {
            auto* decal =
                Engine::GameObject::Create("Decal", &root.transform())->AddComponent<Engine::DecalProjector>();
            decal->SetMaterial(shared.get());
            decals.push_back(decal);
            settings.decals.emplace_back(decal);
        }
        tool = root.AddComponent<VariantPreviewTool>();
        tool->Setup({.controller = controller, .cues = &cues, .signals = &bus, .grid = city->grid},
                    &container.Resolve<PlaceBuildingCommand::Factory>(), settings);
        Frame(); // Start: hidden, with its first record
        tool->OnEnter(nullptr);
    }

    // The second hit copies the object and normal of the first and differs in its point, which
    // defaults to the origin. Tests of the secondary button pass their own point there.
    void Step(const PointerHit& all, Vector3 masked = {}) {
        Frame();
        tool->OnPointer(all, PointerHit(all.gameObject(), masked, all.normal, false));
    }
    // Press and release each get a frame of their own, so the tool sees two separate edges at the
    // same spot.
    void Click(const PointerHit& at) {
        Press(MouseButtonId::Left);
        Step(at);
        Release(MouseButtonId::Left);
        Step(at);
    }
    // The first hit stays at (2, 0, 2) in both frames while the masked point goes from `from` to
    // `to`. A step that depends on the distance moved can therefore only be measuring the masked
    // point.
    void SecondaryClick(Vector3 from, Vector3 to) {
        Press(MouseButtonId::Right);
        Step(Ground({2, 0, 2}), from);
        Release(MouseButtonId::Right);
        Step(Ground({2, 0, 2}), to);
    }
    [[nodiscard]] const City::BuildingRecord& Preview() const { return *tool->previewRecord(); }

    // Owned by the fixture and lent to the projectors as a raw pointer, so it lives until the
    // fixture is destroyed, which is after TearDown.
    std::unique_ptr<Engine::Material> shared;
    std::vector<Engine::DecalProjector*> decals;
    Engine::MeshFilter* preview = nullptr;
    VariantPreviewTool* tool = nullptr;
    Engine::SubscriptionToken placedHints;
    Engine::SubscriptionToken cycledHints;
    int placed = 0;
    int cycled = 0;
};

// Each projector draws its own copy, so tinting one leaves the shared asset alone; the copies go with
// the tool and the projectors get the shared material back.
TEST_F(VariantPreviewToolTest, EachDecalGetsItsOwnMaterialCopyWhichTheToolDestroys) {
    ASSERT_EQ(tool->materialCopies().size(), 2u);
    // References rather than raw pointers, because they read as null once the material is
    // destroyed; the last loop relies on that.
    std::vector<Engine::Ref<Engine::Material>> copies;
    for (size_t i = 0; i < decals.size(); ++i) {
        SCOPED_TRACE(i);
        Engine::Material* own = decals[i]->material();
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, shared.get());
        copies.emplace_back(own);
    }
    EXPECT_NE(copies[0].get(), copies[1].get());
    copies[0]->SetColor(Engine::Color(1, 0, 0, 1));
    EXPECT_NE(shared->color(), Engine::Color(1, 0, 0, 1));

    // Destroys at once instead of at the end of a frame, so the checks below already see the
    // result. The projectors are children of the same object, so from here on the test reads
    // `copies` and no longer touches `decals`.
    Engine::DestroyImmediate(&tool->gameObject());
    for (size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copies[i].get(), nullptr) << "the copy is destroyed with the tool";
    }
}

TEST_F(VariantPreviewToolTest, AClickPlacesThePreparedRecordAtTheHitRoundedWhenSnapping) {
    struct Case {
        bool snap;
        Vector3 expected;
    };
    // With snapping, x 2.4 goes down to 2 and z 3.6 goes up to 4, which shows rounding to the
    // nearest whole unit; cutting off the fraction would give 3 for z.
    for (const Case c : {Case{false, {2.4f, 0, 3.6f}}, Case{true, {2, 0, 4}}}) {
        SCOPED_TRACE(c.snap);
        controller->SetSnapEnabled(c.snap);
        // Held by the test because the tool swaps in another record on release; the old one is
        // still needed for the comparison afterwards.
        const std::shared_ptr<City::BuildingRecord> prepared = tool->previewRecord();
        Press(MouseButtonId::Left);
        Step(Ground({2.4f, 0, 3.6f}));
        // The building is already in the grid in the frame of the press. Until the button is
        // released the tool refuses to be let go, and the next record is not prepared before then.
        EXPECT_FALSE(tool->CanRelease());
        const City::Building* building = city->grid->FindBuilding(prepared->id);
        ASSERT_NE(building, nullptr);
        // Compares pointers: the grid holds the very record that was previewed, not a copy, so its
        // position can be read through `prepared`.
        EXPECT_EQ(building->record(), prepared);
        EXPECT_EQ(prepared->position, c.expected);
        Release(MouseButtonId::Left);
        Step(Ground({2.4f, 0, 3.6f}));
        EXPECT_TRUE(tool->CanRelease());
        EXPECT_NE(tool->previewRecord(), prepared) << "the next building is prepared at once";
    }
    // Counts over both passes of the loop: two placements give two undo steps and two cues.
    EXPECT_EQ(history->UndoCount(), 2);
    EXPECT_EQ(placed, 1) << "the first placement's hint, once";
    EXPECT_EQ(cues.cues, (std::vector<std::string>{"variant_placed", "variant_placed"}));
}

TEST_F(VariantPreviewToolTest, TheAuxiliaryActionHeldAtReleaseRepeatsTheVariantUnderANewId) {
    const std::shared_ptr<City::BuildingRecord> first = tool->previewRecord();
    Press(MouseButtonId::Left);
    Step(Ground({2, 0, 2}));
    // The key goes down after the building has been placed and before the release frame, so it is
    // the release that decides what is prepared next.
    Engine::VirtualInput::Press(Engine::Key::LeftAlt);
    Release(MouseButtonId::Left);
    Step(Ground({2, 0, 2}));
    // Refers to the record the tool holds at this moment, so it is read before the next click
    // replaces that record.
    const City::BuildingRecord& again = Preview();
    EXPECT_NE(again.id, first->id);
    EXPECT_EQ(again.selector, first->selector) << "the same selector object";
    EXPECT_EQ(again.rotation, first->rotation);
    EXPECT_EQ(again.definitionId, first->definitionId);

    Engine::VirtualInput::Release(Engine::Key::LeftAlt);
    Click(Ground({5, 0, 5}));
    EXPECT_NE(Preview().selector, first->selector) << "without it, a fresh variant";
    EXPECT_EQ(history->UndoCount(), 2);
}

// With the default palette entry a step moves through every style's variants; with a chosen style it
// stays within that style and wraps.
TEST_F(VariantPreviewToolTest, ShortSecondaryClicksStepTheVariantWithinTheChosenStyleOrOverAll) {
    controller->SetSelectedPalette(PaletteEntry{"harbour", PaletteEntry::PickDefinition});
    // The selection alone changes nothing; this step lets the tool rebuild its record for the
    // chosen style.
    Step(Ground({2, 0, 2}));
    ASSERT_EQ(Preview().definitionId, "harbour");
    std::vector<std::string> tables{Preview().tableName};
    for (int i = 0; i < 2; ++i) {
        // The masked point moves 0.2, which is short enough to count as a click. With two tables
        // in the style, the names run first, other, first again.
        SecondaryClick({2, 0, 2}, {2.2f, 0, 2});
        tables.push_back(Preview().tableName);
        EXPECT_EQ(Preview().definitionId, "harbour");
    }
    EXPECT_NE(tables[1], tables[0]);
    EXPECT_EQ(tables[2], tables[0]) << "wraps within the style";

    controller->SetSelectedPalette(std::nullopt);
    std::vector<std::string> styles;
    // Three styles with two tables each make six variants, so six steps go once round them all.
    // Whichever one the walk starts from, both other styles have to turn up.
    for (int i = 0; i < 6; ++i) {
        SecondaryClick({2, 0, 2}, {2, 0, 2});
        styles.push_back(Preview().definitionId);
    }
    EXPECT_NE(std::find(styles.begin(), styles.end(), "meadow"), styles.end());
    EXPECT_NE(std::find(styles.begin(), styles.end(), "cobble"), styles.end());
    // Eight steps were made in all, two within the style and six over every style.
    EXPECT_EQ(cycled, 1) << "the first step's hint, once";
}

TEST_F(VariantPreviewToolTest, OnlyAShortSecondaryClickSteps) {
    struct Case {
        float moved;
        bool steps;
    };
    // The limit itself is excluded. 0.25 and 2.25 are exact as floats, so the first case lies
    // precisely on the limit and not beside it through rounding.
    for (const Case c : {Case{0.25f, false}, Case{0.2499f, true}}) {
        SCOPED_TRACE(c.moved);
        const auto before = tool->previewRecord();
        SecondaryClick({2, 0, 2}, {2.0f + c.moved, 0, 2});
        EXPECT_EQ(tool->previewRecord() != before, c.steps);
    }
    const auto stepped = tool->previewRecord();
    // The masked point equals the one of the last press, so a press position left over from the
    // click above would give a distance of 0 and wrongly count as a step.
    Release(MouseButtonId::Right);
    Step(Ground({2, 0, 2}), {2, 0, 2});
    EXPECT_EQ(tool->previewRecord(), stepped) << "a release without a press never counts";
}

TEST_F(VariantPreviewToolTest, TheModifierHidesThePreviewAndPlacingStillWorks) {
    Engine::VirtualInput::Press(Engine::Key::LeftShift);
    Step(Ground({2, 0, 2}));
    EXPECT_FALSE(preview->gameObject().activeSelf());
    Click(Ground({2, 0, 2}));
    EXPECT_EQ(history->UndoCount(), 1);
    Engine::VirtualInput::Release(Engine::Key::LeftShift);
    // Visibility is updated while the tool handles a frame, so letting go of the key needs one
    // more step before the preview is back.
    Step(Ground({2, 0, 2}));
    EXPECT_TRUE(preview->gameObject().activeSelf());
}

TEST_F(VariantPreviewToolTest, TheRecordFollowsAChosenPaletteEntryOnceAndTheDefaultNever) {
    const auto first = tool->previewRecord();
    Step(Ground({2, 0, 2}));
    EXPECT_EQ(tool->previewRecord(), first) << "the default entry forces no rebuild";
    controller->SetSelectedPalette(PaletteEntry{"cobble", PaletteEntry::PickDefinition});
    Step(Ground({2, 0, 2}));
    EXPECT_EQ(Preview().definitionId, "cobble");
    const auto cobble = tool->previewRecord();
    Step(Ground({2, 0, 2}));
    EXPECT_EQ(tool->previewRecord(), cobble);
    // A chosen random entry is built for once, not again every frame.
    controller->SetSelectedPalette(PaletteEntry{"any", PaletteEntry::PickRandom});
    // "any" is not one of the fixture's styles, so comparing the record's style with the entry
    // cannot show that the entry has been served. The second step below checks that the tool still
    // knows.
    Step(Ground({2, 0, 2}));
    const auto random = tool->previewRecord();
    EXPECT_NE(random, cobble);
    Step(Ground({2, 0, 2}));
    EXPECT_EQ(tool->previewRecord(), random);
}

TEST_F(VariantPreviewToolTest, AStyleTheContentLacksIsLoggedOnceAndTheRecordStays) {
    const auto first = tool->previewRecord();
    Engine::LogCapture capture;
    controller->SetSelectedPalette(PaletteEntry{"volcano", PaletteEntry::PickDefinition});
    Step(Ground({2, 0, 2}));
    // The second frame meets the same missing style again; the single error counted below shows
    // that the failure is remembered and not reported every frame.
    Step(Ground({2, 0, 2}));
    EXPECT_EQ(tool->previewRecord(), first);
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 1u);
}

TEST_F(VariantPreviewToolTest, APressOverNothingPlacesNothing) {
    // An empty hit has no object under it. The press starts no placement, so the tool stays free
    // to be released.
    Click(PointerHit());
    EXPECT_EQ(history->UndoCount(), 0);
    EXPECT_TRUE(tool->CanRelease());
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
