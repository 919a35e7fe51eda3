/*
 * Plays drags of a building's height handle frame by frame and checks the live height, the
 * recorded command and the moment the tool lets go. A button change is made first, then At moves
 * the pointer, advances a frame and runs the tool, so the tool meets both changes in the same
 * frame. While the button is held the height changes directly; the history gets an entry only on
 * release. Tests that set the height themselves call Attach again before they go on.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/HeightController.h"
#include "Ostrane.Kavi7/editing/HeightTool.h"
#include "engine/math/Quaternion.h"
#include "engine/render/effects/Disc.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/fakes/BuildingToolRig.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Log = std::vector<std::string>;

// The height tool on a building at (3, 0, 3) whose height runs from 2 to 6, seen by a camera at
// (3, 4, -7) looking along +z: the tool's drag plane is the upright plane z = 3, so pointing at
// (3, h, 3) asks for height h.
class HeightToolTest : public Fakes::BuildingToolTest {
protected:
    void SetUp() override {
        BuildingToolTest::SetUp();
        camera->transform().SetPositionAndRotation({3, 4, -7}, Engine::Quaternion::identity);
        building = &SpawnBuilding({3, 0, 3}, 3.f);
        height = building->GetComponent<City::HeightController>();
        tool = Engine::GameObject::Create("HeightTool")->AddComponent<HeightTool>();
        tool->Setup(Services(), &container.Resolve<SetBuildingHeightCommand::Factory>());
        Frame();
        tool->OnEnter(nullptr);
        tool->Attach(*building, *height);
    }

    // The hits are empty because the tool works from the pointer's ray against its drag plane.
    // Frame must come before OnPointer, or the tool would still work with the previous pointer
    // position.
    void At(float y) {
        PointAt({3, y, 3});
        Frame();
        tool->OnPointer({}, {});
    }
    // The first At is the press frame and fixes where the drag starts, the midpoint gives a step
    // in between, and the last At is the release frame. It repeats the end height, so letting go
    // does not ask for a different one.
    void Drag(float from, float to) {
        Press();
        At(from);
        At((from + to) * 0.5f);
        At(to);
        Release();
        At(to);
    }
    // Turns the camera round, so every pointer ray misses the tool's plane.
    void LookAway() { camera->transform().SetRotation(Engine::Quaternion::Euler(0, 180, 0)); }

    City::Building* building = nullptr;
    City::HeightController* height = nullptr;
    HeightTool* tool = nullptr;
};

TEST_F(HeightToolTest, ADragRecordsTheStartAndTheSnappedClampedEndHeight) {
    struct Case {
        const char* what;
        bool snap;
        float to;
        std::string recorded;
    };
    const std::vector<Case> cases{
        {"free", false, 4.3f, "height(4.3)"},          {"snap rounds down", true, 2.4f, "height(2)"},
        {"snap rounds up", true, 3.6f, "height(4)"},   {"above the range", false, 9.f, "height(6)"},
        {"below the range", false, 0.5f, "height(2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the height back to 3, so every case starts from the same value whatever the one
        // before left behind.
        height->SetValue(3.f, true);
        tool->Attach(*building, *height);
        city.log.clear();
        controller->SetSnapEnabled(c.snap);
        Drag(3.f, c.to);
        // Exactly one entry is expected although the height was changed over several frames. With
        // snapping, 2.4 becomes 2 and 3.6 becomes 4; without it, 9 is cut to 6 and 0.5 is raised
        // to 2.
        EXPECT_EQ(city.log, (Log{c.recorded}));
        history->Undo();
        EXPECT_FLOAT_EQ(height->Value(), 3.f) << "undo puts back the start height";
    }
}

TEST_F(HeightToolTest, WhileHeldTheHeightFollowsLiveAndTheBuildingIsLocked) {
    Press();
    At(3.f);
    At(5.f);
    At(5.f);
    EXPECT_GT(height->Value(), 3.f);
    EXPECT_TRUE(height->locked());
    EXPECT_FALSE(tool->CanRelease());
    EXPECT_EQ(history->UndoCount(), 0);
    EXPECT_NEAR(tool->transform().position().y, 5.f, 1e-3f) << "the handle goes with the pointer";
}

TEST_F(HeightToolTest, AChangeOfAHundredthOrLessRecordsNothing) {
    struct Case {
        float to;
        int commands;
    };
    for (const Case c : {Case{3.005f, 0}, Case{3.05f, 1}}) {
        SCOPED_TRACE(c.to);
        // Takes back the command of the previous case. In the first pass the history is still
        // empty.
        history->Undo();
        height->SetValue(3.f, true);
        tool->Attach(*building, *height);
        // Read after the undo above, so the difference counts this drag alone. A change of 0.005
        // is under the limit of 0.01 and adds nothing, while 0.05 adds one command.
        const int before = history->UndoCount();
        Drag(3.f, c.to);
        EXPECT_EQ(history->UndoCount() - before, c.commands);
    }
}

TEST_F(HeightToolTest, TheToolLetsGoOneFrameAfterTheReleaseAndCountsFirstUseOnce) {
    Press();
    At(3.f);
    Release();
    // This is the release frame: the tool still holds and the building stays locked. Only the next
    // At, with the button already up, frees both.
    At(3.f);
    EXPECT_FALSE(tool->CanRelease()) << "the release frame still holds";
    EXPECT_TRUE(height->locked());
    At(3.f);
    EXPECT_TRUE(tool->CanRelease());
    EXPECT_FALSE(height->locked());
    Drag(3.f, 5.f);
    EXPECT_EQ(fired.raised, 1) << "the first release counts even though nothing changed";
}

TEST_F(HeightToolTest, TheGaugeShowsTheLevelAndWhetherTheBuildingCanGrow) {
    auto& visuals = tool->visuals();
    struct Case {
        float value;
        bool atMaximum;
    };
    for (const Case c : {Case{6.f, true}, Case{5.f, false}, Case{2.f, false}}) {
        SCOPED_TRACE(c.value);
        height->SetValue(c.value, true);
        tool->Attach(*building, *height);
        // The factor is pi / 180, so a level of 0.5 would end the arc at 180 degrees, about 3.1416
        // radians. Attach alone refreshes the gauge and both indicators; no pointer frame is
        // needed.
        EXPECT_FLOAT_EQ(visuals.gauge.get()->arcEndRadians(), height->Level() * 360.f * 0.017453292f);
        EXPECT_EQ(visuals.maximumIndicator.get()->activeSelf(), c.atMaximum);
        EXPECT_EQ(visuals.belowMaximumIndicator.get()->activeSelf(), !c.atMaximum);
    }
}

TEST_F(HeightToolTest, AHoldThatBeganElsewhereLeavesTheHeightAlone) {
    Press();
    // This frame passes without a call to the tool, so at the next At the button is already held
    // and not newly pressed. No drag begins, and the release later counts neither as a command nor
    // as first use.
    Frame(); // pressed before the building's top was under the pointer
    At(5.f);
    At(5.5f);
    Release();
    At(5.5f);
    At(5.5f);
    EXPECT_FLOAT_EQ(height->Value(), 3.f);
    EXPECT_EQ(history->UndoCount(), 0);
    EXPECT_EQ(fired.raised, 0);
}

TEST_F(HeightToolTest, ABuildingRemovedMidDragLetsThePointerGo) {
    Press();
    At(3.f);
    At(4.f);
    ASSERT_FALSE(tool->CanRelease());
    // Destroys the building at once, in the middle of the hold, so the tool's next OnPointer has
    // to notice that it is gone. The fixture's building and height pointers must not be used after
    // this.
    Engine::DestroyImmediate(&building->gameObject());
    At(4.f);
    EXPECT_TRUE(tool->CanRelease());
}

TEST_F(HeightToolTest, AFrameWhoseRayMissesThePlaneKeepsTheLastHeight) {
    controller->SetSnapEnabled(true);
    Press();
    At(3.f);
    At(5.f);
    const Engine::Vector3 handle = tool->transform().position();
    // From here the ray misses the plane in the held frame and in the release frame too. The
    // command must therefore use the height of the last hit, 5.
    LookAway();
    At(5.f);
    EXPECT_EQ(tool->transform().position(), handle) << "no jump to the origin";
    Release();
    At(5.f);
    EXPECT_EQ(city.log, (Log{"height(5)"})) << "the miss is not taken for height 0";
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
