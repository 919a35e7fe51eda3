/*
 * Checks that TimelapseReplay walks a CommandHistory backwards and forwards over time, and that it
 * flattens and regrows building heights through ITimelapseCity. Record fills the history, a Start
 * call begins a replay, and Frame lets its pauses pass; progress is read from the undo and redo
 * counts. The height test moves its tweens by calling TweenManager::Update itself. Tween state is
 * global, so the fixture clears it before and after each test.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/ITimelapseCity.h"
#include "Ostrane.Kavi7/editing/TimelapseReplay.h"
#include "engine/core/Debug.h"
#include "engine/math/Random.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/EditingFakes.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace Ostrane::Kavi7::Editing {
namespace {

// Logs its calls, or throws instead while the fixture's flag is set. The flag is held by
// reference, so a test can record commands that succeed and make them fail afterwards.
class NoteCommand final : public Command {
public:
    explicit NoteCommand(std::vector<std::string>& log, bool& failing) : log(log), failing(failing) {}
    void Execute() override {
        // Checked before the entry is written, so a failed call leaves no trace in the log.
        Check();
        log.push_back("do");
    }
    void Undo() override {
        Check();
        log.push_back("undo");
    }
    std::vector<std::string>& log;
    bool& failing;

private:
    void Check() const {
        if (failing) {
            throw std::runtime_error("the building is gone");
        }
    }
};

// Stores what it is given without clamping, so a value inside 1 to 9 shows that the caller did the
// clamping. lastInstant starts as true, so reading false proves that SetValue was called.
class FakeHeight final : public IBuildingHeight {
public:
    float Value() const override { return value; }
    float MinHeight() const override { return 1.0f; }
    float MaxHeight() const override { return 9.0f; }
    void SetValue(float height, bool instant) override {
        value = height;
        lastInstant = instant;
    }
    float value = 6.0f;
    bool lastInstant = true;
};

class FakeTimelapseCity final : public ITimelapseCity {
public:
    std::vector<IBuildingHeight*> BuildingHeights() override { return heights; }
    void SetCameraInputLocked(bool locked) override { cameraLocked = locked; }
    // Borrowed pointers, which may include null for a building without a height.
    std::vector<IBuildingHeight*> heights;
    bool cameraLocked = false;
};

class TimelapseReplayTest : public Fakes::EditingInputTest {
protected:
    void SetUp() override {
        EditingInputTest::SetUp();
        Engine::TweenManager::Clear();
        replay = Engine::GameObject::Create("Timelapse")->AddComponent<TimelapseReplay>();
        replay->Setup(history, city);
    }
    void TearDown() override {
        Engine::TweenManager::Clear();
        EditingInputTest::TearDown();
    }

    // The commands are executed to get them onto the undo stack, and their log entries are dropped
    // so that a test starts with an empty log.
    void Record(int commands) {
        for (int i = 0; i < commands; ++i) {
            history.Execute(std::make_unique<NoteCommand>(log, failing));
        }
        log.clear();
    }
    // Runs frames of `dt` until `seconds` passed, noting the undo count after each.
    std::vector<int> UndoCounts(float seconds, float dt) {
        std::vector<int> counts;
        // The small margin keeps rounding in the summed time from adding a frame. 1.25 s in steps
        // of 0.25 s gives five frames and so five counts.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            Frame(dt);
            counts.push_back(history.UndoCount());
        }
        return counts;
    }

    // Declared before the history, which is constructed with a reference to it.
    Fakes::FakeSaveService save;
    CommandHistory history{save};
    FakeTimelapseCity city;
    TimelapseReplay* replay = nullptr;
    std::vector<std::string> log;
    bool failing = false;
};

TEST_F(TimelapseReplayTest, StepwiseUndoStepsAtOnceThenEveryHalfSecond) {
    Record(3);
    replay->speed = 0.5f;
    replay->StartUndoStepwise();
    EXPECT_EQ(history.UndoCount(), 2) << "the first step happens at once";
    // The start took the count from 3 to 2. Further steps fall at 0.5 s and 1.0 s, so the counts
    // after each quarter second are 2, 1, 1, 0, 0. The pause after the last step runs until 1.5 s,
    // which is why the replay is still active at 1.25 s.
    EXPECT_EQ(UndoCounts(1.25f, 0.25f), (std::vector<int>{2, 1, 1, 0, 0}));
    EXPECT_TRUE(replay->IsReplaying()) << "each step is followed by its pause";
    Frame(0.25f);
    EXPECT_FALSE(replay->IsReplaying());
}

// With nothing to redo, neither kind of replay stays active, not even for a first pause.
TEST_F(TimelapseReplayTest, AnEmptyHistoryEndsAtOnce) {
    replay->StartRedoStepwise();
    EXPECT_FALSE(replay->IsReplaying());
    replay->StartRedoWithCurve();
    EXPECT_FALSE(replay->IsReplaying());
}

TEST_F(TimelapseReplayTest, CurvePacedRedoPausesBeforeEachStepAndCountsAtTheStart) {
    Record(2);
    replay->UndoAll();
    EXPECT_EQ(history.RedoCount(), 2);
    replay->speed = 0.5f;
    replay->paceCurve = Engine::AnimationCurve::Constant(0.0f, 1.0f, 0.0f);
    replay->StartRedoWithCurve();
    EXPECT_EQ(history.UndoCount(), 0) << "the first redo waits";
    // Each pause comes before its step, so the redos fall at 0.5 s and 1.0 s. No pause follows the
    // last one, and the replay ends in that same frame.
    EXPECT_EQ(UndoCounts(1.0f, 0.25f), (std::vector<int>{0, 1, 1, 2}));
    EXPECT_FALSE(replay->IsReplaying());
}

TEST_F(TimelapseReplayTest, StartingAReplayStopsTheOneRunning) {
    Record(4);
    replay->speed = 0.0f; // one second between steps
    replay->StartUndoStepwise();
    EXPECT_EQ(history.UndoCount(), 3);
    // Its first step happens at once and takes the count from 3 back to 4, which leaves nothing to
    // redo. Had the undo replay kept running, the two one-second frames below would lower the
    // count again.
    replay->StartRedoStepwise();
    EXPECT_EQ(history.UndoCount(), 4);
    Frame(1.0f);
    Frame(1.0f);
    EXPECT_EQ(history.UndoCount(), 4) << "the undo replay no longer runs";
}

// A failing step goes back to its stack, so the history's count does not move; the replays stop there
// rather than retrying the same step for ever.
TEST_F(TimelapseReplayTest, AFailingStepEndsTheReplayInsteadOfLoopingOnIt) {
    Record(3);
    // Set only now, because the commands had to succeed while they were recorded.
    failing = true;
    Engine::LogCapture capture;
    replay->UndoAll();
    EXPECT_EQ(history.UndoCount(), 3);
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 1u);
    // The first step is tried within this call, so its failure ends the replay before any frame
    // has run. The error count goes on from the one UndoAll logged.
    replay->StartUndoStepwise();
    EXPECT_FALSE(replay->IsReplaying());
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 2u);
}

TEST_F(TimelapseReplayTest, HeightsFlattenAndGrowBackAfterADelayOfOneToFiveSeconds) {
    std::vector<FakeHeight> heights(20);
    city.heights.push_back(nullptr); // a building without a height controller
    for (FakeHeight& h : heights) {
        city.heights.push_back(&h);
    }
    // The total is 21 because the null entry is counted with the 20 real heights, though there is
    // nothing to set on it.
    EXPECT_EQ(replay->FlattenHeights(), 21);
    for (const FakeHeight& h : heights) {
        EXPECT_FLOAT_EQ(h.value, 1.0f) << "0 clamped into the range";
        EXPECT_FALSE(h.lastInstant);
    }
    // Puts the heights back to 6, the value AnimateHeights has to remember, flatten away and grow
    // back to.
    for (FakeHeight& h : heights) {
        h.value = 6.0f;
    }
    // A fixed seed makes the random delays the same in each run.
    Engine::Random::InitState(7);
    EXPECT_EQ(replay->AnimateHeights(2.0f), 21);
    for (const FakeHeight& h : heights) {
        EXPECT_FLOAT_EQ(h.value, 1.0f);
    }
    Engine::TweenManager::Update(Engine::UpdateType::Normal, 0.999f, 0.999f);
    for (const FakeHeight& h : heights) {
        EXPECT_FLOAT_EQ(h.value, 1.0f) << "no delay is below one second";
    }
    // Together with the 0.999 s above this makes 7.099 s, just past the longest case of a
    // five-second delay and a two-second growth.
    Engine::TweenManager::Update(Engine::UpdateType::Normal, 6.1f, 6.1f);
    for (const FakeHeight& h : heights) {
        EXPECT_FLOAT_EQ(h.value, 6.0f) << "every delay is at most five seconds";
    }
}

TEST_F(TimelapseReplayTest, CameraLockReachesTheRig) {
    replay->SetCameraLocked(true);
    EXPECT_TRUE(city.cameraLocked);
    EXPECT_TRUE(replay->CameraLocked());
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
