/*
 * Drives random area and scatter containers through a `SoundInstance` and watches when their items
 * start, where they sit and when they stop. Time advances in frames of one audio block through the
 * fixture's `Frame`, so intervals and travel times are written as multiples of `BlockSeconds`. The
 * tests cover the first wait, restarts, moving items, parking far from the listener and the loss
 * of the centre or the instance. The last test works on `AudioHub` registration directly, with
 * small counting objects.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Sonquil/AudioListenerRig.h"
#include "Sonquil/RandomAreaContainer.h"
#include "Sonquil/ScatterContainer.h"
#include "Sonquil/SoundInstance.h"
#include "Sonquil/TimedPlayback.h"
#include "Sonquil/Voice.h"
#include "engine/core/Debug.h"
#include "engine/math/Random.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/Sonquil/fakes/HubFixture.h"

namespace Sonquil::Tests {

// Lists of one looping item around a centre 10 units from the listener, with an interval of 4 frames.
class TimedPlaybackTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // A fixed seed makes the random points and intervals repeat from run to run.
        Engine::Random::InitState(9);
        item = MakeSound(Constant(400 * Block, 0.2f), "Drop");
        item->loop = true;
        centre = &Engine::GameObject::Create("Centre")->transform();
        centre->SetPosition({10.0f, 0.0f, 0.0f});
        area.items.emplace_back(item.get());
        // Half a block of slack keeps the due frame clear of rounding: after 3 frames the elapsed
        // 3 blocks are below 3.5, after 4 they are past it. Equal minimum and maximum leave no
        // chance in the interval.
        area.minInterval = area.maxInterval = 3.5f * BlockSeconds;
        scatter.items.emplace_back(item.get());
        scatter.minInterval = scatter.maxInterval = 3.5f * BlockSeconds;
    }

    std::unique_ptr<Sound> item;
    Engine::Transform* centre = nullptr;
    RandomAreaContainer area;
    ScatterContainer scatter;
};

TEST_F(TimedPlaybackTest, ARandomAreaPlaysAtIntervalsAtTheCentreThenAroundIt) {
    struct Case {
        float radius;
        bool follows;
    };
    for (const Case c : {Case{0.0f, true}, {3.0f, false}}) {
        SCOPED_TRACE(c.radius);
        // Equal radii fix the distance from the centre and leave only the direction random, so the
        // check on the second item can expect exactly `c.radius`.
        area.minRadius = area.maxRadius = c.radius;
        SoundInstance instance(&area, nullptr);
        instance.Play({}, nullptr, centre);
        ASSERT_NE(instance.timedPlayback(), nullptr);
        EXPECT_TRUE(instance.timedPlayback()->IsRunning());
        EXPECT_TRUE(instance.voices().empty()) << "the first item waits one interval";
        Frame(4);
        ASSERT_EQ(instance.voices().size(), 1u);
        Voice* first = instance.voices()[0].get();
        EXPECT_EQ(first->transform().position(), centre->position()) << "the first item plays at the centre";
        // Moving the centre after the first item has started shows whether that voice is tied to
        // it: with radius 0 it moves along, with radius 3 it stays where it was placed.
        centre->SetPosition({10.0f, 0.0f, 5.0f});
        Frame(4);
        ASSERT_EQ(instance.voices().size(), 2u);
        EXPECT_EQ(first->transform().position() == centre->position(), c.follows);
        const Engine::Vector3 second = instance.voices()[1].get()->transform().position();
        // Its point was drawn when the first item played, around the centre as it stood then.
        const Engine::Vector3 around = c.follows ? centre->position() : Engine::Vector3{10.0f, 0.0f, 0.0f};
        EXPECT_NEAR((second - around).magnitude(), c.radius, 1e-3f);
        instance.Stop(0.0f);
        EXPECT_FALSE(instance.timedPlayback()->IsRunning());
        // The centre goes back to its start because the next row expects it 10 units out again.
        centre->SetPosition({10.0f, 0.0f, 0.0f});
    }
}

TEST_F(TimedPlaybackTest, ARestartedAreaKeepsItsCountAndScatterStartsOver) {
    SoundInstance areaInstance(&area, nullptr);
    SoundInstance scatterInstance(&scatter, nullptr);
    areaInstance.Play({}, nullptr, centre);
    scatterInstance.Play({}, nullptr, centre);
    Frame(2);
    areaInstance.Play({}, nullptr, centre);
    scatterInstance.Play({}, nullptr, centre);
    // The area resumes from the 2 blocks counted before the restart, so two more frames bring it
    // to 4 and past the 3.5 interval. Scatter begins again at 0 and has only 2 by then, so nothing
    // has played.
    EXPECT_NEAR(areaInstance.timedPlayback()->elapsedSeconds(), 2.0f * BlockSeconds, 1e-5f);
    EXPECT_FLOAT_EQ(scatterInstance.timedPlayback()->elapsedSeconds(), 0.0f);
    Frame(2);
    EXPECT_EQ(areaInstance.voices().size(), 1u) << "the area counted on";
    EXPECT_TRUE(scatterInstance.voices().empty());
}

TEST_F(TimedPlaybackTest, ScatterItemsTravelAheadAndStopOnArrival) {
    scatter.stopOnArrival = true;
    // The target point advances 2 / 10 = 0.2 units per frame.
    scatter.travelTime = 10.0f * BlockSeconds; // the default 2 units in ten frames
    scatter.minRadius = scatter.maxRadius = 0.0f;
    SoundInstance instance(&scatter, nullptr);
    instance.Play({}, nullptr, centre);
    // This has to follow `Play`, which has already taken the short interval for the first item.
    // Set earlier, the long interval would delay that item as well.
    scatter.minInterval = scatter.maxInterval = 1000.0f; // drawn at the first spawn: one item only
    Frame(4);
    ASSERT_EQ(instance.voices().size(), 1u);
    Voice* voice = instance.voices()[0].get();
    const Engine::Vector3 start = voice->transform().position();
    // In three frames the target point moves 0.6 units, and the voice trails behind it, so the
    // distance covered lies between the two limits below.
    Frame(3);
    const float travelled = (voice->transform().position() - start).magnitude();
    EXPECT_GT(travelled, 0.1f) << "it trails its point toward the target";
    EXPECT_LT(travelled, 1.0f);
    int frames = 0;
    // The frame limit ends the loop if the voice never stops, so that shows up as a failed
    // expectation and not as a hang.
    while (!instance.voices().empty() && frames < 60) {
        Frame();
        ++frames;
    }
    EXPECT_TRUE(instance.voices().empty()) << "it stopped once within a unit of its target";
    // The point (1, 1, 0.99) is about 1.73 units from the origin in a straight line and still
    // counts as within 1, so the limit is not a plain distance. At (1, 1, 1) the edge itself is
    // already outside.
    EXPECT_TRUE(ScatterContainer::IsWithin({1.0f, 1.0f, 0.99f}, {0.0f, 0.0f, 0.0f}, 1.0f));
    EXPECT_FALSE(ScatterContainer::IsWithin({1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, 1.0f));
}

TEST_F(TimedPlaybackTest, AFarCentreParksUntilTheListenerComesNear) {
    area.activationDistance = 50.0f;
    // At 60 units the centre is beyond the activation distance of 50, so the playback starts
    // parked; moving it to 40 brings it back in range.
    centre->SetPosition({60.0f, 0.0f, 0.0f});
    SoundInstance instance(&area, nullptr);
    instance.Play({}, nullptr, centre);
    EXPECT_TRUE(instance.timedPlayback()->IsParked());
    Frame(8);
    EXPECT_TRUE(instance.voices().empty()) << "only the slow walk looks at it";
    centre->SetPosition({40.0f, 0.0f, 0.0f});
    // A parked playback is not looked at every frame, so about 2.5 seconds are run to give the
    // slower walk time to find it and the 3.5-block interval time to pass.
    Frame(static_cast<int>(2.5f / BlockSeconds));
    EXPECT_FALSE(instance.timedPlayback()->IsParked());
    EXPECT_FALSE(instance.voices().empty());
}

TEST_F(TimedPlaybackTest, ALostCentreStopsTheModeAndAGoneInstanceIsNeverCalled) {
    {
        SoundInstance instance(&area, nullptr);
        instance.Play({}, nullptr, centre);
        Frame(4);
        ASSERT_EQ(instance.voices().size(), 1u);
        // The centre is destroyed while an item plays. One frame later the playback has noticed
        // and stopped, and the voice is either gone or fading out, so both outcomes are accepted.
        Engine::DestroyImmediate(&centre->gameObject());
        Frame();
        EXPECT_FALSE(instance.timedPlayback()->IsRunning());
        EXPECT_TRUE(instance.voices().empty() || instance.voices()[0].get()->IsFadingOut());
    }
    Engine::LogCapture log;
    SoundInstance orphan(&area, nullptr);
    // Without any centre the playback reports an error naming the container and does not start.
    orphan.Play({}, nullptr, nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, area.name()));
    EXPECT_FALSE(orphan.timedPlayback()->IsRunning());
    {
        Engine::Transform& other = Engine::GameObject::Create("Other")->transform();
        area.activationDistance = 50.0f;
        auto dropped = std::make_unique<SoundInstance>(&area, nullptr);
        dropped->Play({}, nullptr, &other);
        Frame();
        dropped.reset(); // registered in both sets: the hub must not call it again (the sanitizer would say)
        // Long enough for the slower walk to come round too, since the per-frame calls alone would
        // not show a leftover entry there.
        Frame(static_cast<int>(2.5f / BlockSeconds));
    }
}

namespace {

// Counts its frame calls; may forget another item when called.
class Counter final : public IHubUpdatable {
public:
    void HubFrameUpdate(float) override {
        ++calls;
        // Forgetting from inside the callback changes the hub's set while the hub is still going
        // through it.
        if (other != nullptr) {
            AudioHub::Forget(other);
        }
    }
    int calls = 0;
    IHubUpdatable* other = nullptr;
};

} // namespace

TEST_F(TimedPlaybackTest, AForgottenItemIsNotCalledAgainEvenLaterInTheSameRun) {
    Counter first;
    Counter second;
    first.other = &second;
    // The order of registration matters: `first` has to be called before `second` to forget it in
    // time.
    AudioHub::Register(static_cast<int>(HubUpdateKind::Frame), &first);
    AudioHub::Register(static_cast<int>(HubUpdateKind::Frame), &second);
    Frame();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0) << "forgotten by the item before it in the same run";
    // Both counters live on the stack, so neither may stay registered when the test returns;
    // `second` was already forgotten by `first`.
    AudioHub::Forget(&first);
    Frame(2);
    EXPECT_EQ(first.calls, 1);
}

} // namespace Sonquil::Tests
