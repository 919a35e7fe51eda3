/*
 * Takes the move handle through whole drags and checks where the building ends up and what gets
 * recorded. Each step runs a frame and then calls the tool's OnPointer() directly, so no
 * dispatcher takes part. While the button is held the building moves live; the release turns the
 * whole drag into at most one command, visible in the undo count, the city's log and the move
 * event. A drag starts only if the first report after the press is on the building, so the order
 * of Press(), Over() and Release() matters.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/PlacementProbe.h"
#include "Ostrane.Kavi7/editing/MoveHandleTool.h"
#include "engine/render/effects/ShapeRenderer.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/fakes/BuildingToolRig.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Log = std::vector<std::string>;

// The move handle attached to a building at (3, 0, 3); each step is one frame in which the tool hears
// the masked hit (on the building at a point, or a miss).
class MoveHandleToolTest : public Fakes::BuildingToolTest {
protected:
    void SetUp() override {
        BuildingToolTest::SetUp();
        building = &SpawnBuilding({3, 0, 3});
        probe = building->GetComponent<City::PlacementProbe>();
        tool = Engine::GameObject::Create("MoveHandle")->AddComponent<MoveHandleTool>();
        tool->Setup(Services(), &container.Resolve<MoveBuildingCommand::Factory>());
        Frame();
        // The tool needs its building before it is entered. The start position is read last, so
        // later comparisons begin from where the attached building really stands.
        tool->Attach(*building, *probe);
        tool->OnEnter(nullptr);
        start = probe->transform().position();
    }

    // The frame runs first so that a press or release made just before is current when the tool
    // hears the hit. The first hit is left empty because the tool works from the second, masked
    // one.
    void Over(Engine::Vector3 point) {
        Frame();
        tool->OnPointer({}, PointerHit(&building->gameObject(), point, Engine::Vector3::up, false));
    }
    void Miss() {
        Frame();
        tool->OnPointer({}, {});
    }
    // The point the press grabs: on the building's side, near its foot.
    [[nodiscard]] Engine::Vector3 Grab() const { return start + Engine::Vector3{0.4f, 0.3f, -0.5f}; }
    [[nodiscard]] Engine::Vector3 BuildingPosition() const { return probe->transform().position(); }
    // The release is reported at the same point as the last drag step, so the closing frame adds
    // no movement of its own.
    void Drag(Engine::Vector3 from, Engine::Vector3 to) {
        Press();
        Over(from);
        Over((from + to) * 0.5f);
        Over(to);
        Release();
        Over(to);
    }

    City::Building* building = nullptr;
    City::PlacementProbe* probe = nullptr;
    MoveHandleTool* tool = nullptr;
    Engine::Vector3 start;
};

// The building keeps its distance from the grabbed point. The pointer travels (2, 0.7, 1) from the
// grab, so the building goes from x 3, z 3 to x 5, z 4, and the 0.7 of height is dropped. The city
// logs x and z as "move(5,4)".
TEST_F(MoveHandleToolTest, ADragMovesTheBuildingLiveByTheGrabOffsetAndRecordsOneMove) {
    const Engine::Vector3 grab = Grab();
    Press();
    Over(grab);
    EXPECT_FALSE(tool->CanRelease());
    Over(grab + Engine::Vector3{1, 0, 0});
    Over(grab + Engine::Vector3{2, 0.7f, 1});
    EXPECT_EQ(BuildingPosition(), start + Engine::Vector3(2, 0, 1)) << "follows the pointer, height kept";
    // The probe stays locked for the length of the drag and is unlocked by the release.
    EXPECT_TRUE(probe->locked());
    EXPECT_EQ(history->UndoCount(), 0) << "nothing recorded while dragging";
    Release();
    Over(grab + Engine::Vector3{2, 0.7f, 1});
    EXPECT_TRUE(tool->CanRelease());
    EXPECT_FALSE(probe->locked());
    EXPECT_EQ(city.log, (Log{"move(5,4)"}));
    // The stored record is updated together with the scene object; if they differed, the saved
    // place would not match the one on screen.
    EXPECT_EQ(building->record()->position, BuildingPosition());
    EXPECT_EQ(fired.moved, 1);
    EXPECT_EQ(tool->transform().position(), Engine::Vector3(5, 0, 4)) << "the handle stays on the ground";
}

TEST_F(MoveHandleToolTest, AClickWithoutMovementRecordsNothingButCountsAsFirstUseOnce) {
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        Press();
        Over(Grab());
        Release();
        Over(Grab());
        EXPECT_EQ(BuildingPosition(), start);
        EXPECT_TRUE(tool->CanRelease());
    }
    EXPECT_EQ(history->UndoCount(), 0);
    // The event marks the first use of the handle, not a change of position, so two clicks fire it
    // once while the history stays empty.
    EXPECT_EQ(fired.moved, 1);
}

TEST_F(MoveHandleToolTest, WithSnapTheBuildingSitsOnTheRoundedPointAtItsOwnHeight) {
    controller->SetSnapEnabled(true);
    Press();
    Over(Grab());
    // x 6.4 rounds to 6 and z 1.5 to 2. The hit's height of 2.6 is ignored and the building keeps
    // its own.
    Over({6.4f, 2.6f, 1.5f});
    EXPECT_EQ(BuildingPosition(), Engine::Vector3(6, start.y, 2)) << "rounded, halves to even, offset ignored";
    Release();
    Over({6.4f, 2.6f, 1.5f});
    EXPECT_EQ(city.log, (Log{"move(6,2)"}));
}

TEST_F(MoveHandleToolTest, TwoDragsMakeTwoMovesAndUndoingTheSecondReturnsToTheEndOfTheFirst) {
    Drag(Grab(), Grab() + Engine::Vector3{1, 0, 0});
    const Engine::Vector3 afterFirst = BuildingPosition();
    // Grab() is based on the original start, so the same offset is added to the building's new
    // position here. Only z differs between the two points, from -0.5 to 1.5, which makes a move
    // of 2.
    Drag(afterFirst + Engine::Vector3{0.4f, 0.3f, -0.5f}, afterFirst + Engine::Vector3{0.4f, 0.3f, 1.5f});
    EXPECT_EQ(history->UndoCount(), 2);
    EXPECT_EQ(BuildingPosition(), afterFirst + Engine::Vector3(0, 0, 2));
    // Each command returns to the start of its own drag, so the first undo stops at the end of
    // drag one and not at the original place.
    history->Undo();
    EXPECT_EQ(BuildingPosition(), afterFirst);
    history->Undo();
    EXPECT_EQ(BuildingPosition(), start);
}

// What counts is the distance between start and end, not whether the building moved on the way: it
// goes 2 along x and comes back, so there is no move to undo.
TEST_F(MoveHandleToolTest, ADragEndingWhereItStartedRecordsNothing) {
    Press();
    Over(Grab());
    Over(Grab() + Engine::Vector3{2, 0, 0});
    Over(Grab());
    Release();
    Over(Grab());
    EXPECT_EQ(BuildingPosition(), start);
    EXPECT_EQ(history->UndoCount(), 0);
}

TEST_F(MoveHandleToolTest, AHoldThatBeganElsewhereNeitherMovesNorRecords) {
    Press();
    Frame(); // pressed over the ground, before the building was under the pointer
    // The button is already down when the building first comes under the pointer. A held button is
    // not enough to start a drag; the press itself must land on the building.
    Over(Grab());
    Over(Grab() + Engine::Vector3{2, 0, 1});
    EXPECT_EQ(BuildingPosition(), start);
    EXPECT_TRUE(tool->CanRelease()) << "the dispatcher may still hand the pointer on";
    Release();
    Over(Grab() + Engine::Vector3{2, 0, 1});
    EXPECT_EQ(BuildingPosition(), start);
    EXPECT_EQ(history->UndoCount(), 0);
    EXPECT_EQ(fired.moved, 0);
}

TEST_F(MoveHandleToolTest, AFrameWhoseRayFindsNothingLeavesTheBuildingWhereTheLastGoodFramePutIt) {
    Press();
    Over(Grab());
    Over(Grab() + Engine::Vector3{2, 0, 1});
    Miss();
    EXPECT_EQ(BuildingPosition(), start + Engine::Vector3(2, 0, 1));
    Release();
    // Even the releasing frame misses, so the move is recorded from the last good hit: (3 + 2, 3 +
    // 1) gives "move(5,4)".
    Miss();
    EXPECT_EQ(city.log, (Log{"move(5,4)"}));
}

TEST_F(MoveHandleToolTest, ABuildingRemovedMidDragLetsThePointerGo) {
    Press();
    Over(Grab());
    Over(Grab() + Engine::Vector3{1, 0, 0});
    ASSERT_FALSE(tool->CanRelease());
    // The building and its probe are gone after this line, so the fixture's pointers to them must
    // not be used and only the tool is asked. The following step lets it notice the loss and give
    // up the drag.
    Engine::DestroyImmediate(&building->gameObject());
    Miss();
    EXPECT_TRUE(tool->CanRelease());
}

TEST_F(MoveHandleToolTest, LeavingDropsTheBuildingAndHidesTheHandle) {
    tool->OnExit(nullptr);
    EXPECT_EQ(tool->building(), nullptr);
    EXPECT_FALSE(tool->gameObject().activeSelf());
    // With no building attached, a press on the old one finds nothing to move.
    Press();
    tool->OnPointer({}, PointerHit(&building->gameObject(), Grab(), Engine::Vector3::up, false));
    EXPECT_EQ(BuildingPosition(), start);
}

// The game scene builds its tools under a hidden parent and the building dispatcher hides the handle
// before the handle ever ran a frame; the handle's first entry still has to show it.
TEST_F(MoveHandleToolTest, AHandleHiddenBeforeItsFirstFrameShowsOnItsFirstEntry) {
    for (const bool builtHidden : {true, false}) {
        SCOPED_TRACE(builtHidden ? "built under a hidden parent" : "built under a shown parent");
        Engine::GameObject& tools = *Engine::GameObject::Create("Tools");
        tools.SetActive(!builtHidden);
        // The fixture's own handle has already run a frame, so each pass needs a new one.
        auto* fresh = Engine::GameObject::Create("Fresh", &tools.transform())->AddComponent<MoveHandleTool>();
        fresh->Setup(Services(), &container.Resolve<MoveBuildingCommand::Factory>());
        // Hides the handle itself, not just its parent. Showing the parent on the next line
        // therefore does not reveal it, and OnEnter() has to.
        fresh->OnExit(nullptr);
        tools.SetActive(true);
        Frame();
        fresh->Attach(*building, *probe);
        fresh->OnEnter(nullptr);
        Frame();
        fresh->OnPointer({}, PointerHit(&building->gameObject(), Grab(), Engine::Vector3::up, false));
        Frame();
        EXPECT_TRUE(fresh->gameObject().activeInHierarchy());
        const std::vector<Engine::ShapeRenderer*> shapes = fresh->GetComponentsInChildren<Engine::ShapeRenderer>(true);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(shapes.empty()) << "the default ring and arrows";
        for (const Engine::ShapeRenderer* shape : shapes) {
            EXPECT_TRUE(shape->isVisibleToCameras()) << shape->gameObject().name();
        }
        fresh->OnExit(nullptr);
        EXPECT_FALSE(fresh->gameObject().activeSelf());
        Engine::DestroyImmediate(&tools);
    }
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
