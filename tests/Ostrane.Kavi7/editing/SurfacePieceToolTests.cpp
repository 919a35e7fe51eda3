/*
 * Drives a SurfacePieceTool through scripted mouse frames and checks what it picks, shows and
 * places. SetUp builds the tool's object tree and wires it to the controller, signal bus, grid and
 * command factory of the inherited rig. A typical test selects an item, calls OnEnter so that the
 * tool picks from the selection, then sends hits through Step. Button changes have to be scripted
 * with Press or Release before the Step that should see them. Results are read back from the undo
 * history, the grid's parts, the cue list and the hint counter.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/app/UnlockTracker.h"
#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "Ostrane.Kavi7/editing/SurfacePieceTool.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/fakes/EditingToolRig.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Engine::MouseButtonId;
using Engine::Vector3;

// The tool with its indicators and preview as children. The fixture's items: "bench" (stands anywhere)
// and "lamp" (ground only), both picked as themselves, and a random item.
class SurfacePieceToolTest : public Fakes::EditingToolTest {
protected:
    void SetUp() override {
        EditingToolTest::SetUp();
        // The GroundOnly rule on this prefab is what lets a test tell a refused hit on a building
        // from an accepted one on the ground.
        Engine::Resources::RegisterPrefab("T/Parts/lamp", Engine::Prefab("part", [](Engine::GameObject& root) {
                                              City::AttachSocket::Settings socket;
                                              socket.heightRule = City::HeightRule::GroundOnly;
                                              root.AddComponent<City::AttachSocket>()->SetSettings(socket);
                                          }));
        bus.DeclareSignal<App::SurfacePieceHintSignal>();
        hints = bus.Subscribe<App::SurfacePieceHintSignal>([this] { ++hintsFired; });
        random->identifier = "random";
        // With 1 the tool picks one of the available items and can step through them.
        // AnItemOfAnUnknownKindIsRefused changes it to 2, for which OnEnter throws.
        random->extraValue = 1;

        Engine::GameObject& root = *Engine::GameObject::Create("Pieces");
        // Parents each object under the root that carries the tool, so the marker, the indicators
        // and the preview belong to the object the tool hides.
        auto child = [&root](const char* name) { return Engine::GameObject::Create(name, &root.transform()); };
        SurfacePieceTool::Settings settings;
        settings.marker = Engine::Ref<Engine::Transform>(&child("Marker")->transform());
        valid = child("Valid");
        invalid = child("Invalid");
        settings.validIndicator = Engine::Ref<Engine::GameObject>(valid);
        settings.invalidIndicator = Engine::Ref<Engine::GameObject>(invalid);
        Engine::GameObject* holder = child("Holder");
        settings.previewHolder = Engine::Ref<Engine::Transform>(&holder->transform());
        settings.previewMesh = Engine::Ref<Engine::MeshFilter>(
            Engine::GameObject::Create("Preview", &holder->transform())->AddComponent<Engine::MeshFilter>());
        tool = root.AddComponent<SurfacePieceTool>();
        tool->Setup({.controller = controller, .cues = &cues, .signals = &bus, .grid = city->grid},
                    &container.Resolve<PlacePartCommand::Factory>(), settings);
        Frame();
    }

    // Works only for items in the grid's catalogue. The random item is not looked up there, so
    // tests hand it to the controller directly.
    void Select(const std::string& item) { controller->SetSelectedItem(city->grid->catalog().GetItem(item)); }
    // A frame of scripted input; the tool gets the hit on all layers and a masked hit at `masked`.
    void Step(const PointerHit& all, Vector3 masked = {}) {
        Frame();
        // The masked hit shares object and normal with the full hit and differs in its point, so a
        // test can move one point while the other stays.
        tool->OnPointer(all, PointerHit(all.gameObject(), masked, all.normal, false));
    }
    // The full hit stays at (2, 0, 2) in both frames and only the masked hit moves, so the length
    // of the click can come from nothing but the masked points.
    void SecondaryClick(Vector3 from, Vector3 to) {
        Press(MouseButtonId::Right);
        Step(Ground({2, 0, 2}), from);
        Release(MouseButtonId::Right);
        Step(Ground({2, 0, 2}), to);
    }
    [[nodiscard]] std::string Picked() const {
        // The text for a missing pick lets tests compare picks as strings without a null check of
        // their own.
        return tool->pickedDefinition() ? tool->pickedDefinition()->identifier : "(none)";
    }

    std::shared_ptr<City::ItemDefinition> random = std::make_shared<City::ItemDefinition>();
    Engine::GameObject* valid = nullptr;
    Engine::GameObject* invalid = nullptr;
    SurfacePieceTool* tool = nullptr;
    Engine::SubscriptionToken hints;
    // Counts over the whole test, so it also shows that a second placement does not fire the hint
    // again.
    int hintsFired = 0;
};

TEST_F(SurfacePieceToolTest, AShortSecondaryClickStepsARandomItemToTheNextAndWraps) {
    controller->SetSelectedItem(random);
    tool->OnEnter(nullptr);
    const std::string first = Picked();
    ASSERT_NE(first, "(none)");
    struct Case {
        float moved;
        bool steps;
    };
    // Holds the first pick and one entry for each step that counted, so its size minus one is the
    // number of steps. The cue check at the end relies on this.
    std::vector<std::string> seen{first};
    // The limit of a short click is exclusive: 0.2499 still steps, 0.25 does not. The end point
    // 2.25 is exact in a float, so rounding cannot blur the case at the limit.
    for (const Case c : {Case{0.2499f, true}, Case{0.25f, false}, Case{0.0f, true}}) {
        SCOPED_TRACE(c.moved);
        const std::string before = Picked();
        SecondaryClick({2, 0, 2}, {2.0f + c.moved, 0, 2});
        EXPECT_EQ(Picked() != before, c.steps);
        if (c.steps) {
            seen.push_back(Picked());
        }
    }
    // A release without a new press never counts.
    const std::string now = Picked();
    Release(MouseButtonId::Right);
    Step(Ground({2, 0, 2}), {2, 0, 2});
    EXPECT_EQ(Picked(), now);

    // With N items the list must reach N + 1 entries, that is N steps, before the first item is
    // due again. For N = 4 the table above leaves three entries and the loop adds two. The
    // catalogue needs at least two available items, or a step could not change the pick.
    const size_t items = city->grid->catalog().unlockTracker()->AvailableItems().size();
    while (seen.size() <= items) {
        SecondaryClick({2, 0, 2}, {2, 0, 2});
        seen.push_back(Picked());
    }
    EXPECT_EQ(seen.back(), first) << "after the last item the first comes again";
    // One cue for each step that counted. The click that moved 0.25 and the release without a
    // press add none.
    EXPECT_EQ(cues.cues, std::vector<std::string>(seen.size() - 1, "piece_cycled"));
}

// An item picked as itself has no next one to step to, so the same click that cycles a random item
// leaves the pick alone and plays no cue.
TEST_F(SurfacePieceToolTest, AShortSecondaryClickOnAChosenItemChangesNothing) {
    Select("bench");
    tool->OnEnter(nullptr);
    SecondaryClick({2, 0, 2}, {2, 0, 2});
    EXPECT_EQ(Picked(), "bench");
    EXPECT_TRUE(cues.cues.empty());
}

// The piece is placed where the pointer hit; on a building it becomes a part of that building, on the
// ground a part of its own. The hint fires once for the tool.
TEST_F(SurfacePieceToolTest, APieceClickedOntoABuildingIsMountedOnItAndOnTheGroundStandsAlone) {
    const auto house = city->NewBuilding("meadow", {3, 0, 3});
    City::Building* building = city->grid->SpawnBuilding(house, {}, false);
    Select("bench");
    tool->OnEnter(nullptr);
    struct Case {
        const char* what;
        PointerHit hit;
        // The parent id the new part's record must carry: the house for a hit on the building, the
        // empty id for a hit on the ground.
        Engine::Guid parent;
    };
    for (const Case& c :
         {Case{"building", PointerHit(&building->gameObject(), {3, 1, 3}, Vector3::up, false), house->id},
          Case{"ground", Ground({5, 0, 5}), Engine::Guid::Empty}}) {
        SCOPED_TRACE(c.what);
        // Taken anew in each round, because the placement of the round before is still in the
        // history.
        const int before = history->UndoCount();
        Press(MouseButtonId::Left);
        Step(c.hit);
        // The button is still down here, so the piece is placed in the frame of the press and not
        // on the release.
        ASSERT_EQ(history->UndoCount(), before + 1);
        EXPECT_FALSE(tool->CanRelease()) << "the tool keeps the pointer while the click is held";
        const City::BuildingPart* part = nullptr;
        for (const auto& [id, registered] : city->grid->parts()) {
            part = registered.get(); // the newest is the last
        }
        // With no parts in the grid the loop above would leave the pointer null, and the checks
        // below would dereference it.
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->record()->parentId, c.parent);
        // Step left the masked hit at the origin, so an exact match with c.hit.point shows that
        // the position comes from the hit on all layers.
        EXPECT_EQ(part->record()->position, c.hit.point);
        EXPECT_EQ(part->record()->definition->identifier, "bench");
        Release(MouseButtonId::Left);
        Step(c.hit);
        EXPECT_TRUE(tool->CanRelease());
    }
    // The ground piece has no parent, so only the first bench is listed for the house.
    EXPECT_EQ(city->grid->GetPartRecordsOfBuilding(house->id).size(), 1u);
    EXPECT_EQ(cues.cues, (std::vector<std::string>{"piece_placed", "piece_placed"}));
    EXPECT_EQ(hintsFired, 1);
    // Each placement is one entry in the history, so two undos remove both pieces.
    history->Undo();
    history->Undo();
    EXPECT_EQ(city->grid->parts().Count(), 0);
}

// The lamp is refused on the building, so the press neither adds to the history nor plays a cue,
// and the tool does not take hold of the pointer. The indicators follow the newest hit: the ground
// hit afterwards swaps them back.
TEST_F(SurfacePieceToolTest, WhereThePieceMayNotStandAClickPlacesNothing) {
    const auto house = city->NewBuilding("meadow", {3, 0, 3});
    City::Building* building = city->grid->SpawnBuilding(house, {}, false);
    Select("lamp");
    tool->OnEnter(nullptr);
    Press(MouseButtonId::Left);
    Step(PointerHit(&building->gameObject(), {3, 1, 3}, Vector3::up, false));
    EXPECT_FALSE(valid->activeSelf());
    EXPECT_TRUE(invalid->activeSelf());
    EXPECT_EQ(history->UndoCount(), 0);
    EXPECT_TRUE(cues.cues.empty());
    EXPECT_TRUE(tool->CanRelease());
    Release(MouseButtonId::Left);
    Step(Ground({5, 0, 5}));
    EXPECT_TRUE(valid->activeSelf()) << "on the ground the lamp may stand";
    EXPECT_FALSE(invalid->activeSelf());
}

TEST_F(SurfacePieceToolTest, OverAPartTheToolHidesAndLetsGoAtOnce) {
    Select("bench");
    tool->OnEnter(nullptr);
    Press(MouseButtonId::Left);
    Step(Ground({5, 0, 5}));
    ASSERT_FALSE(tool->CanRelease());
    // Spawned straight into the grid, so it adds nothing to the undo history.
    City::BuildingPart* part = city->grid->SpawnPart(city->NewPart("lamp", {2, 0, 2}), false);
    // The left button is still down, so it is the hit on a part, not a release, that makes the
    // tool let go. The next hit on the ground shows the tool again.
    Step(PointerHit(&part->gameObject(), {2, 0.5f, 2}, Vector3::up, false));
    EXPECT_TRUE(tool->CanRelease());
    EXPECT_FALSE(tool->gameObject().activeSelf());
    Step(Ground({5, 0, 5}));
    EXPECT_TRUE(tool->gameObject().activeSelf());
}

// The 0.1 s after a release set the flag again even over a newer placement's hold.
TEST_F(SurfacePieceToolTest, TheReleaseIsConfirmedAgainATenthOfASecondLater) {
    Select("bench");
    tool->OnEnter(nullptr);
    Press(MouseButtonId::Left);
    Step(Ground({5, 0, 5}));
    Release(MouseButtonId::Left);
    Step(Ground({5, 0, 5}));
    Press(MouseButtonId::Left);
    Step(Ground({6, 0, 6}));
    EXPECT_FALSE(tool->CanRelease());
    // Runs past the 0.1 s while the second press is still held, so the flag can only come from the
    // delayed confirmation of the first release.
    Frame(0.2f);
    EXPECT_TRUE(tool->CanRelease());
}

TEST_F(SurfacePieceToolTest, AnItemOfAnUnknownKindIsRefused) {
    random->extraValue = 2;
    controller->SetSelectedItem(random);
    // Selecting the item is accepted; the refusal comes when the tool is entered and has to
    // resolve its pick.
    EXPECT_THROW(tool->OnEnter(nullptr), Engine::ArgumentOutOfRangeException);
}

TEST_F(SurfacePieceToolTest, WithNothingToPickTheToolOnlyMovesItsMarker) {
    Engine::LogCapture capture;
    // OnEnter was not called, so there is no pick to show. The capture has to exist before this
    // call to count the error.
    tool->ApplyModel();
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 1u);
    Press(MouseButtonId::Left);
    Step(Ground({5, 0, 5}));
    // The position follows the hit even without a pick, while the press places nothing.
    EXPECT_EQ(tool->Position(), Vector3(5, 0, 5));
    EXPECT_EQ(history->UndoCount(), 0);
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
