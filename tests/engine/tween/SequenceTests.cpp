/*
 * Checks how a sequence places children on one timeline and drives them from there. The tests
 * build sequences from tweens that write into the fixture's slots, advance time in steps and read
 * the slots back as the children's progress. Early tests pin down the arithmetic of placement,
 * easing and loops; later ones cover nesting, where a child obeys its sequence and refuses direct
 * control, and changes made from inside callbacks. Children have to be added before the sequence
 * first updates. A closing random run mixes these operations and compares the manager's counts
 * with the handles.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Object.h"
#include "engine/math/RandomGenerator.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "tests/engine/support/TweenFixture.h"

namespace Engine {
namespace {

using Probe = Tests::TweenProbe;

class SequenceTest : public Tests::TweenFixture {
protected:
    // A linear tween of slot i from its current value to `end`.
    Tween Slot(int i, float duration, float end = 1.f) {
        // Linear replaces the default ease, so a slot's value is the child's plain progress; a
        // later SetEase on the returned tween still overrides it.
        return TweenManager::To([this, i] { return slots[i]; }, [this, i](float v) { slots[i] = v; }, end, duration)
            .SetEase(Ease::Linear);
    }

    // Starts at zero, so with the default end of 1 a slot reading 0 means its child has not moved,
    // and 0.25 means a quarter done.
    std::array<float, 6> slots{};
};

// Prepend shifts what is already placed. Before it A is [0, 1], B [1, 2], C [1, 1.5] and D [0.5,
// 1.5]; the 0.5 s of E then moves each of them half a second later.
TEST_F(SequenceTest, PlacementOfAppendJoinInsertAndPrepend) {
    // E [0, 0.5] | A [0.5, 1.5] | B [1.5, 2.5] joined by C [1.5, 2] | D inserted at 0.5 -> [1, 2].
    Sequence sequence = TweenManager::Sequence()
                            .Append(Slot(0, 1.f))
                            .Append(Slot(1, 1.f))
                            .Join(Slot(2, 0.5f))
                            .Insert(0.5f, Slot(3, 1.f))
                            .Prepend(Slot(4, 0.5f));
    EXPECT_FLOAT_EQ(sequence.Duration(), 2.5f);
    struct Case {
        float dt;
        std::array<float, 5> expected; // A, B, C, D, E
    };
    // The dt values add up to times 0.25, 1.25, 1.75 and 2.5. At 1.25, A is 0.75 s into its run, D
    // 0.25 s, and B and C have yet to begin; at 1.75 the shorter C is already at 0.25 / 0.5 = 0.5.
    for (const Case c : {Case{0.25f, {0.f, 0.f, 0.f, 0.f, 0.5f}},
                         {1.f, {0.75f, 0.f, 0.f, 0.25f, 1.f}},
                         {0.5f, {1.f, 0.25f, 0.5f, 0.75f, 1.f}},
                         {0.75f, {1.f, 1.f, 1.f, 1.f, 1.f}}}) {
        Step(c.dt);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(testing::Message() << "slot " << i << " at " << sequence.Elapsed());
            EXPECT_FLOAT_EQ(slots[i], c.expected[i]);
        }
    }
    // The last step lands exactly on the duration, which is enough to complete and auto-kill the
    // sequence.
    EXPECT_FALSE(sequence.IsActive());
}

// PrependInterval comes first, so the callback inserted at 0 is not pushed back. The tween's place
// starts at 0.5, its delay ends at 0.75 and it finishes at 1.75; the closing interval takes the
// total to 2.25.
TEST_F(SequenceTest, IntervalsCallbacksAndNestedDelays) {
    std::vector<std::string> calls;
    Sequence sequence = TweenManager::Sequence()
                            .PrependInterval(0.5f)
                            .InsertCallback(0.f, [&] { calls.push_back("at 0"); })
                            .Append(Slot(0, 1.f).SetDelay(0.25f)) // the delay becomes part of its place
                            .AppendInterval(0.5f)
                            .AppendCallback([&] { calls.push_back("end"); })
                            .InsertCallback(1.f, [&] { calls.push_back("at 1"); })
                            .OnComplete([&] { calls.push_back("complete"); });
    EXPECT_FLOAT_EQ(sequence.Duration(), 2.25f);
    // A step of no length still starts the sequence and fires what sits at time 0.
    Step(0.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"at 0"}));
    Step(1.f);
    // At 1 s the tween has run for 1 - 0.75 = 0.25 s.
    EXPECT_FLOAT_EQ(slots[0], 0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"at 0", "at 1"}));
    Step(1.f);
    EXPECT_FLOAT_EQ(slots[0], 1.f);
    // Time 2 lies inside the closing interval, so the callback at 2.25 is not due yet.
    EXPECT_EQ(calls.size(), 2u);
    Step(0.25f);
    // A callback placed at the very end runs before the sequence's own OnComplete.
    EXPECT_EQ(calls, (std::vector<std::string>{"at 0", "at 1", "end", "complete"}));
}

TEST_F(SequenceTest, SequenceEaseComposesOverChildEases) {
    TweenManager::Sequence()
        .Insert(0.f, Slot(0, 1.f))
        .Insert(0.f, Slot(1, 1.f).SetEase(Ease::InQuad))
        .SetEase(Ease::InQuad);
    Step(0.5f);
    EXPECT_FLOAT_EQ(slots[0], 0.25f);   // InQuad(0.5)
    EXPECT_FLOAT_EQ(slots[1], 0.0625f); // InQuad(InQuad(0.5))
}

// Single tweens default to OutQuad, and a sequence must not pick that up. On this 2 s timeline
// OutQuad(0.25) = 0.4375 would put the child at 0.875 instead of 0.5.
TEST_F(SequenceTest, DefaultSequenceEaseIsLinear) {
    TweenManager::Sequence().Append(Slot(0, 1.f)).AppendInterval(1.f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(slots[0], 0.5f);
}

// A child's own SetUpdate has no effect once it is nested. Slot 0 asks for unscaled time but stays
// frozen with its scaled sequence; slot 1 asks for Late but moves on the Normal update of its
// unscaled one.
TEST_F(SequenceTest, SequenceUpdateSettingsDriveItsChildren) {
    TweenManager::Sequence().Append(Slot(0, 1.f).SetUpdate(true)); // scaled sequence
    TweenManager::Sequence().Append(Slot(1, 1.f).SetUpdate(UpdateType::Late)).SetUpdate(true);
    TweenManager::Update(UpdateType::Normal, 0.f, 0.5f); // time scale 0
    EXPECT_FLOAT_EQ(slots[0], 0.f);
    EXPECT_FLOAT_EQ(slots[1], 0.5f);
}

// Completion waits for an update even when there is nothing to play, so a callback attached after
// creation is not missed.
TEST_F(SequenceTest, EmptySequenceCompletesOnItsFirstUpdate) {
    int completes = 0;
    Sequence sequence = TweenManager::Sequence().OnComplete([&] { ++completes; });
    EXPECT_EQ(completes, 0);
    Step(0.f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(sequence.IsActive());
}

// The fall must read its start of 1 when the timeline gets to it. Read while building, the start
// would be 0 and the fall would run from 0 to 0.
TEST_F(SequenceTest, FollowingTweensOnOneValueReadTheirStartWhenReached) {
    // A rise and a fall of the same value, restartable.
    Sequence pulse = TweenManager::Sequence().Append(Slot(0, 0.5f, 1.f)).Append(Slot(0, 0.5f, 0.f)).SetAutoKill(false);
    Step(0.25f);
    EXPECT_FLOAT_EQ(slots[0], 0.5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(slots[0], 0.5f); // half way down from 1
    Step(0.25f);
    EXPECT_FLOAT_EQ(slots[0], 0.f);
    EXPECT_TRUE(pulse.IsComplete());
    // SetAutoKill(false) kept the finished sequence alive, which is what makes this restart
    // possible.
    pulse.Restart();
    Step(0.25f);
    EXPECT_FLOAT_EQ(slots[0], 0.5f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(slots[0], 1.f);
}

// At 0.75 s the fall is half way and the slot holds 0.5. Restart has to put back the rise's start
// of 0 at once, before another step.
TEST_F(SequenceTest, RestartMidwayStartsAgainFromTheRise) {
    Sequence pulse = TweenManager::Sequence().Append(Slot(0, 0.5f, 1.f)).Append(Slot(0, 0.5f, 0.f)).SetAutoKill(false);
    Step(0.75f);
    pulse.Restart();
    EXPECT_FLOAT_EQ(slots[0], 0.f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(slots[0], 0.5f);
}

TEST_F(SequenceTest, LoopsReplayChildren) {
    struct Case {
        LoopType type;
        float at1_25, atEnd;
    };
    // At 1.25 s the second pass is a quarter in: Restart gives 0.25, while Yoyo runs backwards and
    // gives 1 - 0.25 = 0.75. After two passes Yoyo is back at 0.
    for (const Case c : {Case{LoopType::Restart, 0.25f, 1.f}, {LoopType::Yoyo, 0.75f, 0.f}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        TweenManager::Clear();
        // The start is read from the slot, and the Restart case leaves it at 1; without this reset
        // the next case would tween from 1 to 1.
        slots[0] = 0.f;
        int steps = 0;
        TweenManager::Sequence().Append(Slot(0, 1.f)).SetLoops(2, c.type).OnStepComplete([&] { ++steps; });
        Step(1.25f);
        EXPECT_FLOAT_EQ(slots[0], c.at1_25);
        Step(1.f);
        EXPECT_FLOAT_EQ(slots[0], c.atEnd);
        EXPECT_EQ(steps, 2);
    }
}

// The inner sequence occupies [0.5, 2] of the outer one, and its own interval puts slot 0 at [1,
// 2]. Join lines slot 1 up with the start of the inner sequence, so it runs over [0.5, 1].
TEST_F(SequenceTest, NestedSequencesKeepTheirPlace) {
    Sequence inner = TweenManager::Sequence().AppendInterval(0.5f).Append(Slot(0, 1.f));
    TweenManager::Sequence().AppendInterval(0.5f).Append(inner).Join(Slot(1, 0.5f));
    Step(1.5f);
    EXPECT_FLOAT_EQ(slots[0], 0.5f);
    EXPECT_FLOAT_EQ(slots[1], 1.f);
}

TEST_F(SequenceTest, KillingTheSequenceKillsItsChildren) {
    std::vector<std::string> kills;
    Sequence sequence = TweenManager::Sequence()
                            .Append(Slot(0, 1.f).OnKill([&] { kills.push_back("a"); }))
                            .Append(Slot(1, 1.f).OnKill([&] { kills.push_back("b"); }))
                            .OnKill([&] { kills.push_back("sequence"); });
    Step(0.5f);
    // Kill(true) completes before killing, so even the second child, whose turn had not come, ends
    // at 1. The children report their kill in order, ahead of the sequence.
    sequence.Kill(true);
    EXPECT_FLOAT_EQ(slots[0], 1.f);
    EXPECT_FLOAT_EQ(slots[1], 1.f);
    EXPECT_EQ(kills, (std::vector<std::string>{"a", "b", "sequence"}));
}

TEST_F(SequenceTest, ChildrenCannotBeDrivenOnTheirOwn) {
    LogCapture log;
    Probe target;
    Tween child = Slot(0, 1.f).SetTarget(&target);
    TweenManager::Sequence().Append(child);
    child.Kill();
    child.Complete();
    // Kill and Complete on a nested tween each log one warning and change nothing.
    EXPECT_EQ(log.Count(LogType::Warning), 2u);
    EXPECT_EQ(TweenManager::Kill(&target), 0); // kills by id or target look at whole tweens only
    EXPECT_TRUE(child.IsActive());
    Step(0.5f);
    EXPECT_FLOAT_EQ(slots[0], 0.5f);
    // A sequence and its children count as one active tween.
    EXPECT_EQ(TweenManager::TotalActiveTweens(), 1);
}

TEST_F(SequenceTest, InvalidNestingThrows) {
    Sequence outer = TweenManager::Sequence();
    Sequence inner = TweenManager::Sequence();
    Tween tween = Slot(0, 1.f);
    outer.Append(inner);
    // An already nested sequence may still take children as long as it has not started.
    inner.Append(tween);
    EXPECT_THROW(outer.Append(tween), InvalidOperationException); // already nested
    EXPECT_THROW(inner.Append(outer), InvalidOperationException); // a cycle
    EXPECT_THROW(outer.Append(outer), InvalidOperationException); // itself
    Tween running = Slot(1, 1.f);
    // Starts both `outer` and `running`: a started sequence accepts no more children, and a
    // started tween cannot be nested.
    Step(0.1f);
    EXPECT_THROW(outer.Append(Slot(2, 1.f)), InvalidOperationException); // outer started
    EXPECT_THROW(TweenManager::Sequence().Append(running), InvalidOperationException);
    Tween dead = Slot(3, 1.f);
    dead.Kill();
    Sequence fresh = TweenManager::Sequence().Append(dead); // a dead handle is ignored
    EXPECT_FLOAT_EQ(fresh.Duration(), 0.f);
}

TEST_F(SequenceTest, ChildCallbackKillingItsSequenceStopsItSafely) {
    int laterWrites = 0;
    int created = 0;
    // Declared ahead of its assignment because the callback below captures it by reference and
    // needs the finished handle when it runs.
    Sequence sequence;
    sequence = TweenManager::Sequence()
                   .Append(Slot(0, 0.5f).OnComplete([&] {
                       sequence.Kill();
                       TweenManager::To([] { return 0.f; }, [&](float) { ++created; }, 1.f, 1.f);
                   }))
                   .Join(Slot(1, 1.f))
                   .Append(TweenManager::To([] { return 0.f; }, [&](float) { ++laterWrites; }, 1.f, 1.f));
    Step(0.25f);
    // Moves from 0.25 to 1.25 in one step. The first child's completion kills the sequence, so the
    // joined child keeps 0.25 and the last one, placed at 1, is not written.
    Step(1.f); // passes the first child's end, then would reach the last child
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(laterWrites, 0);
    EXPECT_FLOAT_EQ(slots[0], 1.f);
    EXPECT_FLOAT_EQ(slots[1], 0.25f); // the joined child saw nothing after the kill
    Step(0.5f);
    EXPECT_EQ(created, 1);
    // The one tween left is the one created in the callback; it was first advanced by the step
    // after its creation.
    EXPECT_EQ(TweenManager::TotalActiveTweens(), 1);
}

// A destroyed target silences its own child alone; the sequence and the joined child carry on.
TEST_F(SequenceTest, DestroyedChildTargetIsLeftAlone) {
    Probe target;
    int writes = 0;
    Tween child = TweenManager::To([] { return 0.f; }, [&](float) { ++writes; }, 1.f, 1.f).SetTarget(&target);
    TweenManager::Sequence().Append(child).Join(Slot(0, 1.f));
    Step(0.25f);
    target.Destroy();
    Step(0.25f);
    EXPECT_EQ(writes, 1);
    EXPECT_FLOAT_EQ(slots[0], 0.5f);
}

// Random builds, kills, completions and nested sequences, with callbacks that kill and create tweens:
// the pool must stay consistent (every live handle counted once, dead ones inert) and memory-safe.
TEST_F(SequenceTest, RandomOperationsKeepThePoolConsistent) {
    LogCapture log; // controls on nested tweens warn
    // A fixed seed keeps the run repeatable.
    RandomGenerator random(7);
    std::vector<Tween> handles;
    // Needs a non-empty list, so callers test that first. The upper bound of an integer Range is
    // excluded, which keeps the index valid.
    auto pick = [&]() -> Tween {
        return handles[static_cast<std::size_t>(random.Range(0, static_cast<int>(handles.size())))];
    };
    for (int step = 0; step < 3000; ++step) {
        // Draws 0 to 8. Creating a plain tween has two of the nine values, and so has stepping,
        // through 7 and 8 in the default branch.
        switch (random.Range(0, 9)) {
        case 0:
        case 1:
            handles.push_back(Slot(random.Range(0, 6), random.Range(0.f, 1.f))
                                  .SetLoops(random.Range(-1, 3), static_cast<LoopType>(random.Range(0, 3)))
                                  .SetDelay(random.Range(0.f, 0.3f)));
            break;
        case 2: {
            Sequence sequence = TweenManager::Sequence();
            for (int i = random.Range(0, 3); i > 0; --i) {
                sequence.Append(Slot(random.Range(0, 6), random.Range(0.f, 0.5f)));
            }
            // The victim is chosen now and held by value, since later push_backs may move the
            // vector's elements. With no handles yet it is an empty Tween, on which Kill does
            // nothing.
            sequence.InsertCallback(random.Range(0.f, 1.f), [&, victim = handles.empty() ? Tween() : pick()] {
                victim.Kill(random.Range(0, 2) == 1);
                Slot(0, 0.1f);
            });
            handles.push_back(sequence);
            break;
        }
        case 3:
            if (!handles.empty()) {
                pick().Kill(random.Range(0, 2) == 1);
            }
            break;
        case 4:
            if (!handles.empty()) {
                pick().Complete();
            }
            break;
        case 5:
            if (!handles.empty()) {
                pick().Restart();
            }
            break;
        case 6:
            if (!handles.empty()) {
                try {
                    handles.push_back(TweenManager::Sequence().Append(pick()).SetLoops(random.Range(1, 3)));
                } catch (const InvalidOperationException&) {
                    // started or already nested: refused, nothing changed
                }
            }
            break;
        default:
            Step(random.Range(0.f, 0.2f));
            break;
        }
    }
    const int active = TweenManager::TotalActiveTweens();
    // KillAll must report the number counted just before it, including tweens the callbacks
    // created without recording a handle.
    EXPECT_EQ(TweenManager::KillAll(), active);
    EXPECT_EQ(TweenManager::TotalActiveTweens(), 0);
    for (const Tween& handle : handles) {
        EXPECT_FALSE(handle.IsActive());
    }
}

} // namespace
} // namespace Engine
