/*
 * Covers single tweens: their values over time, and the life of the handles that control them.
 * Most tests tween the fixture's `value` linearly, so that expected numbers can be worked out by
 * hand, then step time and compare; callback tests record event names and check their order. The
 * first half deals with eases, loops, delays, start values, value types and clocks, the second
 * with control calls, stale handles, and tweens killed, cleared or created while an update is
 * running. Completion kills a tween unless auto-kill is off, which is why tests that restart one
 * switch it off.
 */
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "tests/engine/support/TweenFixture.h"

namespace Engine {
namespace {

using Probe = Tests::TweenProbe;

class TweenTest : public Tests::TweenFixture {
protected:
    // A linear tween of `value` (unless the test sets another ease).
    Tween ValueTo(float end, float duration) {
        // The getter is what supplies the start, so a test can still change `value` until the
        // tween begins.
        return TweenManager::To([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }

    // Records every callback by name.
    Tween Recorded(Tween tween) {
        return tween.OnStart([this] { events.push_back("Start"); })
            .OnPlay([this] { events.push_back("Play"); })
            .OnUpdate([this] { events.push_back("Update"); })
            .OnStepComplete([this] { events.push_back("StepComplete"); })
            .OnComplete([this] { events.push_back("Complete"); })
            .OnKill([this] { events.push_back("Kill"); })
            .OnRewind([this] { events.push_back("Rewind"); });
    }

    // Shared by the tweens of a test; those that loop over cases set it back themselves, because
    // it becomes the next start value.
    float value = 0.f;
    // Filled by Recorded in call order, so comparing the whole vector checks both which callbacks
    // ran and their sequence.
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(TweenTest, RunsToTheEndValueAndDiesOnCompletion) {
    Tween tween = ValueTo(10.f, 1.f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_TRUE(tween.IsPlaying());
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 7.5f);
    // Overshoots to 1.25 s; the value must stop at the end value and not run on to 12.5.
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 10.f);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(TweenManager::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, UnsetEaseMeansTheConfigurableDefault) {
    float a = 0.f;
    float b = 0.f;
    TweenManager::To([&] { return a; }, [&](float v) { a = v; }, 1.f, 1.f);
    // Setting Unset after InQuad goes back to the default, so b must match a.
    TweenManager::To([&] { return b; }, [&](float v) { b = v; }, 1.f, 1.f).SetEase(Ease::InQuad).SetEase(Ease::Unset);
    Step(0.5f);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75.
    EXPECT_FLOAT_EQ(a, 0.75f); // OutQuad
    EXPECT_FLOAT_EQ(b, 0.75f);
    TweenManager::SetDefaultEaseType(Ease::InCubic);
    // Created after the default changed, so it uses InCubic: 0.5 cubed is 0.125.
    TweenManager::To([this] { return value; }, [this](float v) { value = v; }, 1.f, 1.f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.125f);
}

// A running float tween takes the frame's short path, which evaluates the common eases itself; every ease
// must still land exactly on its curve, on the first frame (which starts the tween) and on later ones.
TEST_F(TweenTest, EveryEaseFollowsItsCurveFrameByFrame) {
    // Walks the enum by number, so an ease added between Linear and INTERNAL_Zero is tested
    // without touching this loop.
    for (int code = static_cast<int>(Ease::Linear); code < static_cast<int>(Ease::INTERNAL_Zero); ++code) {
        const Ease ease = static_cast<Ease>(code);
        SCOPED_TRACE(code);
        // The previous ease's tween stopped at 1.75 of 2 s and would go on writing to `value`.
        TweenManager::Clear();
        value = 0.f;
        ValueTo(1.f, 2.f).SetEase(ease);
        struct Frame {
            float dt, elapsed;
        };
        // Each `elapsed` is the running sum of the dt values. All of them are exact in binary, so
        // the tween and the direct evaluation get the same time.
        for (const Frame frame : {Frame{0.5f, 0.5f}, Frame{0.75f, 1.25f}, Frame{0.5f, 1.75f}}) {
            Step(frame.dt);
            EXPECT_FLOAT_EQ(value, Easing::Evaluate(ease, frame.elapsed, 2.f)) << "at " << frame.elapsed << " s";
        }
    }
}

// The function gets time scaled to 0..1 and its result scales the change: 1 of 2 s gives 0.5 cubed
// = 0.125, or 1.25 of 10.
TEST_F(TweenTest, CustomEaseFunction) {
    ValueTo(10.f, 2.f).SetEase([](float t) { return t * t * t; });
    Step(1.f);
    EXPECT_FLOAT_EQ(value, 1.25f);
    Step(1.f);
    EXPECT_FLOAT_EQ(value, 10.f);
}

TEST_F(TweenTest, LoopTypesAndCounts) {
    struct Case {
        int loops;
        LoopType type;
        float at1_25, atEnd;
        int stepCompletes;
    };
    // At 1.25 s the second pass is a quarter in: Restart gives 2.5, Yoyo 10 - 2.5 = 7.5 and
    // Incremental 10 + 2.5 = 12.5. Yoyo ends at the start after an even number of loops and at the
    // end value after an odd one; three Incremental loops add up to 30.
    for (const Case c : {
             Case{1, LoopType::Yoyo, 10.f, 10.f, 1}, // one loop is one pass: no way back
             Case{2, LoopType::Restart, 2.5f, 10.f, 2},
             Case{2, LoopType::Yoyo, 7.5f, 0.f, 2},
             Case{3, LoopType::Yoyo, 7.5f, 10.f, 3},
             Case{3, LoopType::Incremental, 12.5f, 30.f, 3},
         }) {
        SCOPED_TRACE(testing::Message() << c.loops << " loops of type " << static_cast<int>(c.type));
        value = 0.f;
        int steps = 0;
        int completes = 0;
        // OnStepComplete fires at the end of each loop, the last included, while OnComplete fires
        // once for the whole tween.
        Tween tween = ValueTo(10.f, 1.f).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            ++completes;
        });
        EXPECT_FLOAT_EQ(tween.Duration(), static_cast<float>(c.loops));
        Step(1.25f);
        // A single loop is already over by 1.25 s, so there is no second pass to look at.
        if (c.loops > 1) {
            EXPECT_FLOAT_EQ(value, c.at1_25);
        }
        // Twelve quarter seconds bring the total to 4.25 s, past the end of the longest case, and
        // the extra steps must not write or report anything more.
        Step(0.25f, 12);
        EXPECT_FLOAT_EQ(value, c.atEnd);
        EXPECT_EQ(steps, c.stepCompletes);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    bool completed = false;
    Tween tween = ValueTo(10.f, 1.f).SetLoops(-1).OnComplete([&] { completed = true; });
    // 41 half seconds are 20.5 s, which is half way through the 21st loop.
    Step(0.5f, 41);
    EXPECT_FLOAT_EQ(value, 5.f);
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_FALSE(completed);
    EXPECT_EQ(tween.Duration(), std::numeric_limits<float>::infinity());
    tween.Complete(); // to the end of the current loop
    EXPECT_FLOAT_EQ(value, 10.f);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, DelayHoldsTheStartAndStartValuesAreReadAfterIt) {
    Tween tween = Recorded(ValueTo(10.f, 1.f).SetDelay(0.5f));
    // With the next step this makes 0.45 s, still inside the delay, so neither a write nor a
    // callback may happen.
    Step(0.25f);
    value = 4.f; // changed during the delay: the tween must start from here
    Step(0.2f);
    EXPECT_FLOAT_EQ(value, 4.f);
    EXPECT_TRUE(events.empty());
    Step(0.55f); // 0.5 s into the tween
    // The start is read as 4 when the delay ends, so half way is 4 + (10 - 4) * 0.5 = 7.
    EXPECT_FLOAT_EQ(value, 7.f);
    EXPECT_EQ(events, (Events{"Start", "Play", "Update"}));
    // Elapsed leaves the delay out: 1 s has passed, but 0.5 s of it was waiting.
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.5f);
}

TEST_F(TweenTest, RelativeEndIsAddedToTheValueReadAtStart) {
    value = 2.f;
    ValueTo(5.f, 1.f).SetRelative().SetDelay(0.5f);
    // The end is worked out from this value, 3 + 5 = 8; taking the value at creation would give 7.
    value = 3.f;
    Step(0.5f);
    Step(1.f);
    EXPECT_FLOAT_EQ(value, 8.f);
}

TEST_F(TweenTest, FromJumpsToTheGivenValueAndRunsBackToTheCurrentOne) {
    value = 10.f;
    // From swaps the ends, so the tween runs from 2 to 10, and it writes the new start at once
    // without waiting for an update.
    ValueTo(2.f, 1.f).From();
    EXPECT_FLOAT_EQ(value, 2.f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 6.f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 10.f);

    // With `true` the given value is an offset from the current one: 10 - 4 = 6 is where it jumps
    // to, and 10 is where it returns.
    ValueTo(-4.f, 1.f).From(true); // from 10 - 4
    EXPECT_FLOAT_EQ(value, 6.f);
    Step(1.f);
    EXPECT_FLOAT_EQ(value, 10.f);
}

// Slots of dead tweens are handed to new ones: nothing of the old tween (its fixed start, its callbacks)
// may carry over.
TEST_F(TweenTest, ANewTweenInADeadOnesSlotStartsFresh) {
    value = 10.f;
    int oldUpdates = 0;
    ValueTo(2.f, 1.f).From().OnUpdate([&] { ++oldUpdates; }).Kill();
    Step(0.f); // the killed tween's slot is free once the update is over
    // From had already moved `value` to 2, so it is set to something the old tween did not use.
    // Half way from 4 to 8 is 6; a start left over from the old tween would give 5.
    value = 4.f;
    int newUpdates = 0;
    Tween fresh = ValueTo(8.f, 1.f).OnUpdate([&] { ++newUpdates; });
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 6.f) << "its start was read, not the old tween's";
    // Takes the callback away on a running tween, so the next step moves the value without adding
    // to newUpdates.
    fresh.OnUpdate(nullptr);
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 7.f);
    EXPECT_EQ(oldUpdates, 0);
    EXPECT_EQ(newUpdates, 1) << "a callback set back to none is not called";
}

// A setter that kills its own tween on a plain frame: the tween stops there and reports no update.
TEST_F(TweenTest, ASetterKillingItsOwnTweenMidwayEndsIt) {
    // Declared first because the setter captures the handle by reference and uses it once the
    // tween runs.
    Tween tween;
    int updates = 0;
    int kills = 0;
    tween = TweenManager::To([this] { return value; },
                             [&](float v) {
                                 value = v;
                                 if (v > 0.4f) {
                                     tween.Kill();
                                 }
                             },
                             1.f, 1.f)
                .SetEase(Ease::Linear)
                .OnUpdate([&] { ++updates; })
                .OnKill([&] { ++kills; });
    // The first step writes 0.25 and reports an update. The second writes 0.5, which is over 0.4,
    // so the setter kills the tween and no second update is reported; the third finds nothing to
    // advance.
    Step(0.25f);
    Step(0.25f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(tween.IsActive());
}

// Half way, each component is the mean of start and end: flat goes from (1, 1) to (3, -1) and
// reads (2, 0). The relative point adds its end to the start, so its y stays at 2.
TEST_F(TweenTest, VectorColourAndRotationValues) {
    Vector2 flat{1.f, 1.f};
    Vector3 point{0.f, 2.f, 0.f};
    Color colour{0.f, 0.f, 0.f, 1.f};
    Quaternion rotation = Quaternion::identity;
    TweenManager::To([&] { return flat; }, [&](Vector2 v) { flat = v; }, Vector2{3.f, -1.f}, 1.f).SetEase(Ease::Linear);
    TweenManager::To([&] { return point; }, [&](Vector3 v) { point = v; }, Vector3{4.f, 0.f, 0.f}, 1.f)
        .SetEase(Ease::Linear)
        .SetRelative();
    TweenManager::To([&] { return colour; }, [&](Color c) { colour = c; }, Color{1.f, 0.5f, 0.f, 0.f}, 1.f)
        .SetEase(Ease::Linear);
    TweenManager::To([&] { return rotation; }, [&](Quaternion q) { rotation = q; }, Quaternion::Euler(0.f, 90.f, 0.f),
                     1.f)
        .SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_TRUE(flat.Equals(Vector2{2.f, 0.f}));
    EXPECT_TRUE(point.Equals(Vector3{2.f, 2.f, 0.f}));
    EXPECT_FLOAT_EQ(colour.r, 0.5f);
    EXPECT_FLOAT_EQ(colour.g, 0.25f);
    EXPECT_FLOAT_EQ(colour.a, 0.5f);
    // A 90 degree yaw is half done at 45. Rotation goes through more float arithmetic than the
    // other types, hence the tolerance.
    EXPECT_NEAR(Quaternion::Angle(rotation, Quaternion::Euler(0.f, 45.f, 0.f)), 0.f, 1e-3f);
}

TEST_F(TweenTest, CurveEase) {
    // Rises to 1 by half time, then holds.
    const AnimationCurve curve{Keyframe{0.f, 0.f, 2.f, 2.f}, Keyframe{0.5f, 1.f, 2.f, 0.f},
                               Keyframe{1.f, 1.f, 0.f, 0.f}};
    // The curve is read over 0..1 whatever the duration: 1 s of 2 is curve time 0.5, where the
    // value is already 1, and 1.5 s is 0.75, inside the flat part.
    ValueTo(10.f, 2.f).SetEase(curve);
    Step(1.f);
    EXPECT_NEAR(value, 10.f, 1e-4f);
    Step(0.5f);
    EXPECT_NEAR(value, 10.f, 1e-4f);
}

TEST_F(TweenTest, PunchSwingsOutAndBackToTheStart) {
    Vector3 scale = Vector3::one;
    // 1 s at 2 swings a second: peaks at 1/8 and 5/8, troughs at 3/8 and 7/8.
    TweenManager::Punch([&] { return scale; }, [&](Vector3 v) { scale = v; }, Vector3{0.f, 1.f, 0.f}, 1.f, 2, 0.5f);
    struct Case {
        float dt, y;
    };
    // The dt values add up to 0.125, 0.375, 0.625 and 1. Strength fades as 1 - t, so the first
    // peak is 1 + 0.875; a trough is also halved by the elasticity of 0.5, giving 1 - 0.5 * 0.625;
    // at the end no offset remains.
    for (const Case c :
         {Case{0.125f, 1.f + 0.875f}, {0.25f, 1.f - 0.5f * 0.625f}, {0.25f, 1.f + 0.375f}, {0.375f, 1.f}}) {
        Step(c.dt);
        EXPECT_NEAR(scale.y, c.y, 1e-5f);
        // The punch has no x component, so x has to stay exactly 1.
        EXPECT_EQ(scale.x, 1.f);
    }
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndEndsAtTheStart) {
    // A fixed seed makes the shake repeatable.
    Random::InitState(42);
    Vector3 position{5.f, 5.f, 5.f};
    const Vector3 strength{1.f, 2.f, 0.f};
    float largest = 0.f;
    TweenManager::Shake([&] { return position; },
                        [&](Vector3 v) {
                            // The limits are tested inside the setter, so each written position
                            // counts and not just the one left after a step. A strength of 0 on z
                            // must give no offset at all.
                            position = v;
                            const Vector3 offset = v - Vector3{5.f, 5.f, 5.f};
                            EXPECT_LE(std::abs(offset.x), strength.x + 1e-5f);
                            EXPECT_LE(std::abs(offset.y), strength.y + 1e-5f);
                            EXPECT_EQ(offset.z, 0.f);
                            largest = std::max(largest, offset.magnitude());
                        },
                        1.f, strength, 10);
    Step(0.01f, 99);
    Step(0.1f); // float steps may fall short of exactly 1 s
    // Shows that the shake really moved; a shake that did nothing would pass the limits above.
    EXPECT_GT(largest, 0.1f);
    EXPECT_TRUE(position.Equals(Vector3{5.f, 5.f, 5.f}));
}

TEST_F(TweenTest, ShakeSnapsToWholeNumbers) {
    Vector3 position{0.f, 0.f, 0.f};
    TweenManager::Shake([&] { return position; },
                        [&](Vector3 v) {
                            position = v;
                            // A number equal to its own rounding is whole, so this shows that
                            // snapping, the last argument below, applies to each write.
                            EXPECT_EQ(v.x, std::nearbyint(v.x));
                            EXPECT_EQ(v.y, std::nearbyint(v.y));
                        },
                        1.f, 3.f, 10, 90.f, true);
    Step(0.05f, 20);
}

TEST_F(TweenTest, IntegerValuesRoundHalfToEven) {
    int count = 0;
    TweenManager::To([&] { return count; }, [&](int v) { count = v; }, 3, 1.f).SetEase(Ease::Linear);
    struct Case {
        float dt;
        int expected;
    };
    // The exact values are 0.75, 1.5, 2.25 and 3. The tie at 1.5 goes to the even 2, and 2.25
    // rounds down to 2 again.
    for (const Case c : {Case{0.25f, 1}, {0.25f, 2}, {0.25f, 2}, {0.25f, 3}}) {
        Step(c.dt);
        EXPECT_EQ(count, c.expected);
    }
}

TEST_F(TweenTest, ScaledTweensFreezeAtTimeScaleZeroUnscaledOnesRun) {
    float scaled = 0.f;
    float unscaled = 0.f;
    TweenManager::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.f, 1.f).SetEase(Ease::Linear);
    TweenManager::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.f, 1.f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    // The first delta is scaled time and the second unscaled, and SetUpdate(true) picks the
    // second.
    TweenManager::Update(UpdateType::Normal, 0.f, 0.5f); // the game's time scale is 0
    EXPECT_FLOAT_EQ(scaled, 0.f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(TweenTest, TweenAndGlobalTimeScalesMultiply) {
    ValueTo(10.f, 1.f).SetTimeScale(0.5f);
    TweenManager::SetTimeScale(2.f);
    Step(0.25f);
    // The two scales give 0.5 * 2 = 1, so 0.25 s counts in full and yields 2.5.
    EXPECT_FLOAT_EQ(value, 2.5f);
}

TEST_F(TweenTest, UpdateTypesAdvanceOnlyOnTheirOwnClock) {
    float late = 0.f;
    float manual = 0.f;
    TweenManager::To([&] { return late; }, [&](float v) { late = v; }, 1.f, 1.f)
        .SetEase(Ease::Linear)
        .SetUpdate(UpdateType::Late);
    TweenManager::To([&] { return manual; }, [&](float v) { manual = v; }, 1.f, 1.f)
        .SetEase(Ease::Linear)
        .SetUpdate(UpdateType::Manual, true);
    // Steps the Normal clock, and the next line the Fixed one; neither may move the Late or the
    // Manual tween.
    Step(0.5f);
    TweenManager::Update(UpdateType::Fixed, 0.5f, 0.5f);
    EXPECT_EQ(late, 0.f);
    EXPECT_EQ(manual, 0.f);
    TweenManager::Update(UpdateType::Late, 0.25f, 0.25f);
    TweenManager::ManualUpdate(0.f, 0.75f); // independent: the unscaled delta counts
    EXPECT_FLOAT_EQ(late, 0.25f);
    EXPECT_FLOAT_EQ(manual, 0.75f);
}

TEST_F(TweenTest, WhichCallbacksFire) {
    struct Case {
        const char* name;
        bool autoKill;
        float before; // seconds run before the action (0 = not started)
        // A plain function pointer, so the actions below cannot capture anything and work on the
        // tween they are given.
        void (*action)(const Tween&);
        Events expected; // after the action
        float valueAfter;
        bool activeAfter;
    };
    // Kill alone leaves the value where it is and reports only Kill. Kill(true) first runs to the
    // end with the usual events, adding Start and Play if the tween had not begun. Without
    // auto-kill, Complete leaves the tween active, and a later Kill(true) does not complete it a
    // second time.
    const Case cases[] = {
        {"kill before start", true, 0.f, [](const Tween& t) { t.Kill(); }, {"Kill"}, 0.f, false},
        {"kill mid-run", true, 0.5f, [](const Tween& t) { t.Kill(); }, {"Kill"}, 5.f, false},
        {"kill completing",
         true,
         0.5f,
         [](const Tween& t) { t.Kill(true); },
         {"Update", "StepComplete", "Complete", "Kill"},
         10.f,
         false},
        {"kill completing before start",
         true,
         0.f,
         [](const Tween& t) { t.Kill(true); },
         {"Start", "Play", "Update", "StepComplete", "Complete", "Kill"},
         10.f,
         false},
        {"complete with auto-kill",
         true,
         0.5f,
         [](const Tween& t) { t.Complete(); },
         {"Update", "StepComplete", "Complete", "Kill"},
         10.f,
         false},
        {"complete without auto-kill",
         false,
         0.5f,
         [](const Tween& t) { t.Complete(); },
         {"Update", "StepComplete", "Complete"},
         10.f,
         true},
        {"kill after completing without auto-kill",
         false,
         0.5f,
         [](const Tween& t) {
             t.Complete();
             t.Kill(true);
         },
         {"Update", "StepComplete", "Complete", "Kill"},
         10.f,
         false},
        {"rewind", true, 0.5f, [](const Tween& t) { t.Rewind(); }, {"Update", "Rewind"}, 0.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases leave their tween alive, and it must not write to `value` in the next case.
        TweenManager::Clear();
        value = 0.f;
        Tween tween = Recorded(ValueTo(10.f, 1.f).SetAutoKill(c.autoKill));
        if (c.before > 0.f) {
            Step(c.before);
        }
        // Drops what the run-up recorded, so that only the events caused by the action are
        // compared.
        events.clear();
        c.action(tween);
        EXPECT_EQ(events, c.expected);
        EXPECT_FLOAT_EQ(value, c.valueAfter);
        EXPECT_EQ(tween.IsActive(), c.activeAfter);
    }
}

TEST_F(TweenTest, NaturalCompletionFiresInOrderAndStartOnlyOnce) {
    Tween tween = Recorded(ValueTo(10.f, 1.f));
    Step(0.5f);
    tween.Pause();
    // A paused tween ignores this step, so `value` stays at 5 and no Update is recorded.
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 5.f);
    tween.Play();
    Step(0.5f);
    // The second Play comes from resuming after the pause; Start does not come with it, since the
    // tween had begun before.
    EXPECT_EQ(events, (Events{"Start", "Play", "Update", "Play", "Update", "StepComplete", "Complete", "Kill"}));
}

TEST_F(TweenTest, RestartGotoAndTogglePause) {
    Tween tween = ValueTo(10.f, 1.f).SetDelay(0.5f).SetAutoKill(false);
    // The delay takes 0.5 s of this, leaving 0.5 s of movement.
    Step(1.f);
    EXPECT_FLOAT_EQ(value, 5.f);
    tween.Restart(); // back to the start value, and the delay runs again
    EXPECT_FLOAT_EQ(value, 0.f);
    // Only half of the repeated delay has passed, so the value does not move.
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 0.f);
    // Passing false skips the delay, so the next 0.25 s moves the value straight away to 2.5.
    tween.Restart(false);
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    // The position does not count the delay, so 0.8 is 8 of 10. Goto also leaves the tween paused,
    // and it takes TogglePause to go on.
    tween.Goto(0.8f);
    EXPECT_FLOAT_EQ(value, 8.f);
    EXPECT_FALSE(tween.IsPlaying());
    tween.TogglePause();
    Step(0.2f);
    EXPECT_FLOAT_EQ(value, 10.f);
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_TRUE(tween.IsActive()); // no auto-kill: it stays to be restarted
}

TEST_F(TweenTest, QueriesOverLoops) {
    Tween tween = ValueTo(10.f, 2.f).SetLoops(3);
    // 3 s into loops of 2 s is one finished loop plus 1 s of the next. Passing false to Duration
    // or Elapsed asks about a single loop.
    Step(3.f);
    EXPECT_FLOAT_EQ(tween.Duration(), 6.f);
    EXPECT_FLOAT_EQ(tween.Duration(false), 2.f);
    EXPECT_FLOAT_EQ(tween.Elapsed(), 3.f);
    EXPECT_FLOAT_EQ(tween.Elapsed(false), 1.f);
    EXPECT_EQ(tween.CompletedLoops(), 1);
}

TEST_F(TweenTest, ZeroDurationCompletesOnFirstUpdate) {
    int completes = 0;
    // Endless loops of no length could not move time forward, so this tween completes once instead
    // of looping, and does so even on a step of 0.
    ValueTo(10.f, 0.f).SetLoops(-1).OnComplete([&] { ++completes; });
    Step(0.f);
    EXPECT_FLOAT_EQ(value, 10.f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, StaleHandlesAreNoOps) {
    Tween old = ValueTo(10.f, 1.f);
    old.Kill();
    float other = 0.f;
    Tween fresh = TweenManager::To([&] { return other; }, [&](float v) { other = v; }, 1.f, 1.f);
    // Both handles hold the same index, so the index alone cannot tell the dead tween from the
    // live one; the calls below must still not reach the new tween.
    EXPECT_EQ(fresh.Handle().index, old.Handle().index); // the slot was reused
    old.Kill();
    old.Complete();
    old.Pause();
    old.SetDelay(5.f).OnComplete([] { FAIL() << "stale handle reached a live tween"; });
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    Step(1.f);
    EXPECT_FLOAT_EQ(other, 1.f);
    EXPECT_FLOAT_EQ(value, 0.f);
    // A handle that was not given a tween behaves like a dead one.
    Tween never;
    never.Kill();
    EXPECT_FALSE(never.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensDuringTheUpdate) {
    float b = 0.f;
    float c = 0.f;
    int bWrites = 0;
    // Both handles exist before the callback is set, because it captures them by reference and
    // `tb` is assigned later.
    Tween tb;
    Tween ta = ValueTo(10.f, 1.f);
    ta.OnUpdate([&] {
        tb.Kill();
        ta.Kill(); // itself, from its own callback
        TweenManager::To([&] { return c; }, [&](float v) { c = v; }, 1.f, 1.f).SetEase(Ease::Linear);
    });
    tb = TweenManager::To([&] { return b; },
                          [&](float v) {
                              b = v;
                              ++bWrites;
                          },
                          1.f, 1.f);
    Step(0.5f);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(tb.IsActive());
    // ta was created first and is updated first, so its callback kills tb before tb's setter has
    // run in this update.
    EXPECT_EQ(bWrites, 0);
    EXPECT_FLOAT_EQ(c, 0.f); // created during the update: first advances on the next one
    Step(0.5f);
    EXPECT_FLOAT_EQ(c, 0.5f);
}

TEST_F(TweenTest, CompletingEverythingFromACallbackIsSafe) {
    int completes = 0;
    int kills = 0;
    // The first tween completes at 0.5 s, and its callback completes the other four, which are
    // only a quarter done. It is itself in the middle of completing, and must still report a
    // single kill: 1 + 4 = 5.
    ValueTo(10.f, 0.5f).OnComplete([] { TweenManager::KillAll(true); }).OnKill([&] { ++kills; });
    for (int i = 0; i < 4; ++i) {
        ValueTo(10.f, 2.f).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    }
    Step(0.5f);
    EXPECT_EQ(completes, 4);
    EXPECT_EQ(kills, 5);
    EXPECT_EQ(TweenManager::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, CompletingItselfFromItsOwnUpdateDoesNotRecurse) {
    int completes = 0;
    Tween tween = ValueTo(10.f, 1.f);
    // Completing fires OnUpdate again, as the event lists above show, so this callback would call
    // itself without end if a completing tween accepted another Complete.
    tween.OnUpdate([&] { tween.Complete(); }).OnComplete([&] { ++completes; });
    Step(0.25f);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(value, 10.f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, DestroyedTargetIsDroppedWithoutTouchingIt) {
    auto probe = std::make_unique<Probe>();
    int writes = 0;
    bool killed = false;
    Tween tween = TweenManager::To([&] { return value; },
                                   [&](float v) {
                                       value = v;
                                       ++writes;
                                   },
                                   10.f, 1.f)
                      .SetTarget(probe.get())
                      .OnKill([&] { killed = true; });
    Step(0.25f);
    EXPECT_EQ(writes, 1);
    // The check on the target comes before the setter, so the second step writes nothing. The
    // tween then ends as a kill, and OnKill still runs.
    probe->Destroy();
    Step(0.25f);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(killed);
}

TEST_F(TweenTest, ThrowingSetterIsLoggedAndDropsOnlyThatTween) {
    LogCapture log;
    // Created before the good tween, so the exception is raised first and the update has to go on
    // past it.
    Tween bad = TweenManager::To([] { return 0.f; }, [](float) { throw std::runtime_error("setter broke"); }, 1.f, 1.f);
    Tween good = ValueTo(10.f, 1.f);
    Step(0.5f);
    EXPECT_TRUE(log.Contains(LogType::Exception, "setter broke"));
    EXPECT_FALSE(bad.IsActive());
    EXPECT_FLOAT_EQ(value, 5.f);
    EXPECT_TRUE(good.IsActive());
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheTweenStillEnds) {
    LogCapture log;
    int kills = 0;
    Tween tween =
        ValueTo(10.f, 1.f).OnComplete([] { throw std::runtime_error("handler broke"); }).OnKill([&] { ++kills; });
    // The exception from OnComplete is logged, and the kill that follows completion still happens,
    // with OnKill called once.
    Step(1.f);
    EXPECT_TRUE(log.Contains(LogType::Exception, "handler broke"));
    EXPECT_FLOAT_EQ(value, 10.f);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, ClearFromACallbackDuringTheUpdateIsSafe) {
    int writes = 0;
    // Empties the manager while it is walking its tweens. The three created afterwards must not be
    // advanced in the rest of that update.
    ValueTo(10.f, 1.f).OnUpdate([] { TweenManager::Clear(); });
    for (int i = 0; i < 3; ++i) {
        TweenManager::To([] { return 0.f; }, [&](float) { ++writes; }, 1.f, 1.f);
    }
    Step(0.5f);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(TweenManager::TotalActiveTweens(), 0);
    // The manager stays usable after being cleared in the middle of an update.
    ValueTo(0.f, 1.f);
    EXPECT_EQ(TweenManager::TotalActiveTweens(), 1);
}

TEST_F(TweenTest, KillByIdOrTarget) {
    Probe target("target");
    Probe owner("owner");
    float a = 0.f, b = 0.f, c = 0.f, d = 0.f;
    // `v` is itself a reference, so the lambdas refer to the caller's float and stay valid after
    // make returns.
    auto make = [](float& v) { return TweenManager::To([&v] { return v; }, [&v](float x) { v = x; }, 1.f, 1.f); };
    Tween byNumber = make(a).SetId(7);
    Tween byText = make(b).SetId("fade");
    Tween byTarget = make(c).SetTarget(&target);
    Tween byOwnerId = make(d).SetId(&owner).SetTarget(&target);
    EXPECT_TRUE(TweenManager::IsTweening(7));
    EXPECT_FALSE(TweenManager::IsTweening(8));
    EXPECT_EQ(TweenManager::Kill(8), 0);
    // Text ids must match in full; a prefix finds nothing.
    EXPECT_EQ(TweenManager::Kill("fad"), 0);
    // A null pointer matches nothing, although some of these tweens have no target and none would
    // be told apart from it by a plain comparison.
    EXPECT_EQ(TweenManager::Kill(static_cast<Probe*>(nullptr)), 0);
    EXPECT_EQ(TweenManager::Kill(nullptr), 0);
    EXPECT_EQ(TweenManager::Kill(static_cast<const char*>(nullptr)), 0);

    EXPECT_EQ(TweenManager::Kill(&owner), 1); // an object matches ids too
    EXPECT_FALSE(byOwnerId.IsActive());
    // Two tweens were given this target, but the one with the owner id died just above, so one is
    // left to count.
    EXPECT_EQ(TweenManager::Kill(&target, true), 1);
    EXPECT_FLOAT_EQ(c, 1.f);
    EXPECT_EQ(TweenManager::Kill("fade"), 1);
    EXPECT_EQ(TweenManager::Kill(7), 1);
    EXPECT_FALSE(byNumber.IsActive() || byText.IsActive() || byTarget.IsActive());
    // Killed by its number without completing, so its value was left alone.
    EXPECT_FLOAT_EQ(a, 0.f);
}

TEST_F(TweenTest, TargetMatchesThroughAnyBasePointer) {
    struct IView {
        virtual ~IView() = default;
    };
    // IView and Probe are separate parts of a View, so pointers to them may hold different
    // addresses for one object. The target must be recognised through either of them.
    struct View : IView, Probe {};
    View view;
    ValueTo(1.f, 1.f).SetTarget(static_cast<IView*>(&view));
    EXPECT_TRUE(TweenManager::IsTweening(static_cast<Object*>(&view)));
    EXPECT_EQ(TweenManager::Kill(&view), 1);
}

TEST_F(TweenTest, KillAllCompletingAndClearWithoutCallbacks) {
    float other = 0.f;
    int kills = 0;
    ValueTo(10.f, 1.f);
    TweenManager::To([&] { return other; }, [&](float v) { other = v; }, 1.f, 1.f).SetDelay(3.f);
    // Completing skips the 3 s delay of the second tween, which goes straight to its end value.
    EXPECT_EQ(TweenManager::KillAll(true), 2);
    EXPECT_FLOAT_EQ(value, 10.f);
    EXPECT_FLOAT_EQ(other, 1.f);

    ValueTo(0.f, 1.f).OnKill([&] { ++kills; });
    TweenManager::SetDefaultEaseType(Ease::Linear);
    // Clear differs from KillAll in calling no OnKill, and it also puts the default ease back to
    // OutQuad.
    TweenManager::Clear();
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(TweenManager::TotalActiveTweens(), 0);
    EXPECT_EQ(TweenManager::defaultEaseType(), Ease::OutQuad);
}

TEST_F(TweenTest, CapacityIsAStartNotALimit) {
    // Asks for room for 10 tweens and then creates 50, all of which must be accepted and counted.
    TweenManager::SetTweensCapacity(10, 2);
    for (int i = 0; i < 50; ++i) {
        ValueTo(1.f, 1.f);
    }
    EXPECT_EQ(TweenManager::TotalActiveTweens(), 50);
}

} // namespace
} // namespace Engine
