/*
 * Plays a set of two layers and checks which sounds start, how loud and how late. The set maps a
 * value from its own range onto 0..1, and the layers whose range holds the result each add a voice
 * to the SoundInstance. The hub's registry counts those voices apart from the instance, once they
 * have started. Changes to the set's fields are made before a play, and Validate brings bad ranges
 * back into order.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/ParameterLayerSet.h"
#include "Sonquil/SoundInstance.h"
#include "Sonquil/SoundListContainer.h"
#include "Sonquil/SoundPlayer.h"
#include "Sonquil/Voice.h"
#include "engine/core/Debug.h"
#include "tests/Sonquil/fakes/HubFixture.h"

namespace Sonquil::Tests {

// Two layers over a range of 0..1: "low" on [0, 0.5) and "high" on [0.5, 1].
class ParameterLayerSetTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        low = MakeSound(Constant(50 * Block, 0.5f), "Low");
        high = MakeSound(Constant(50 * Block, 0.5f), "High");
        set.useParameter = true;
        set.layers.resize(2);
        set.layers[0].asset = low.get();
        // Just the inner ends are set; the outer ones keep their defaults, which reach 0 and 1.
        set.layers[0].maximum = 0.5f;
        set.layers[1].asset = high.get();
        set.layers[1].minimum = 0.5f;
    }

    // The sounds of the voices a play of `value` starts.
    std::vector<const Sound*> Played(float value) {
        SoundInstance instance(&set, nullptr);
        instance.PlayWithValue({}, value);
        std::vector<const Sound*> sounds;
        for (const auto& voice : instance.voices()) {
            sounds.push_back(voice.get()->sound());
        }
        // The instance is local, so its voices are stopped without a fade before it goes; their
        // sounds were noted first.
        instance.Stop(0.0f);
        return sounds;
    }

    std::unique_ptr<Sound> low;
    std::unique_ptr<Sound> high;
    // Declared after the sounds, so it is destroyed before the assets its layers point to.
    ParameterLayerSet set;
};

TEST_F(ParameterLayerSetTest, TheValueSelectsTheLayersWhoseRangeHoldsIt) {
    struct Case {
        float value;
        std::vector<const Sound*> sounds;
    };
    // At 0.5 the upper end of "low" is excluded, so just "high" plays, yet 1.0 still belongs to
    // "high". Values outside the range act like the nearest end: 1.7 as 1 and -0.2 as 0.
    for (const Case& c : {Case{0.25f, {low.get()}}, Case{0.5f, {high.get()}}, Case{1.0f, {high.get()}},
                          Case{1.7f, {high.get()}}, Case{-0.2f, {low.get()}}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Played(c.value), c.sounds);
    }
    set.useParameter = false;
    EXPECT_EQ(Played(0.25f), (std::vector<const Sound*>{low.get(), high.get()})) << "without the parameter: all";
    set.useParameter = true;
    set.minimum = 10.0f;
    set.maximum = 20.0f;
    EXPECT_FLOAT_EQ(set.Normalise(15.0f), 0.5f);
    EXPECT_FLOAT_EQ(set.Normalise(10.0f), 0.0f);
    // 12 in a range of 10..20 becomes 0.2, which lies below 0.5.
    EXPECT_EQ(Played(12.0f), (std::vector<const Sound*>{low.get()}));
}

TEST_F(ParameterLayerSetTest, ALayersCurveGainTravelsWithItsVoice) {
    set.layers[0].useCurve = true;
    // The line falls from 1 to 0, so a value of 0.25 gives a gain of 0.75.
    set.layers[0].curve = Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    MixValue gain;
    EXPECT_TRUE(set.EvaluateLayer(0, 0.25f, gain));
    EXPECT_FLOAT_EQ(gain.value, 0.75f);
    Engine::LogCapture log;
    // Index 2 is one past the last layer: the call reports false and warns instead of reading
    // beyond the list.
    EXPECT_FALSE(set.EvaluateLayer(2, 0.25f, gain));
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, set.name()));

    SoundInstance instance(&set, nullptr);
    instance.PlayWithValue({}, 0.25f);
    ASSERT_EQ(instance.voices().size(), 1u);
    Frame();
    EXPECT_NEAR(instance.voices()[0].get()->combinedGain(), 0.75f, 1e-5f);
}

TEST_F(ParameterLayerSetTest, DelaysAddUpAndTheRegistryCountsAVoiceOnceItStarts) {
    // The delays make 0.5 s together. Nothing may count after 0.45 s, although either delay alone
    // would be over by then, and the voice counts by 0.55 s.
    low->defaultDelay = 0.3f;
    set.layers[0].delay = 0.2f;
    SoundInstance instance(&set, nullptr);
    instance.PlayWithValue({}, 0.1f);
    ASSERT_EQ(instance.voices().size(), 1u);
    EXPECT_EQ(hub->registry().CountLayerVoices(set), 0) << "not before it starts";
    Frame(static_cast<int>(0.45f / BlockSeconds));
    EXPECT_EQ(hub->registry().CountLayerVoices(set), 0) << "0.2 s of the layer and 0.3 s of the sound";
    Frame(static_cast<int>(0.1f / BlockSeconds));
    EXPECT_EQ(hub->registry().CountLayerVoices(set), 1);

    instance.PlayWithValue({}, 0.9f);
    EXPECT_EQ(instance.voices().size(), 2u) << "a second play adds its voices to the first's";
    EXPECT_EQ(hub->registry().CountLayerVoices(set), 2) << "without a delay it counts at once";
    instance.Stop(0.0f);
    EXPECT_EQ(hub->registry().CountLayerVoices(set), 0);
}

TEST_F(ParameterLayerSetTest, ValidationMendsRangesAndUnplayableLayersAreSkipped) {
    // A range of no width cannot be mapped onto 0..1, so validation moves the minimum down to
    // 0.99.
    set.minimum = 1.0f;
    set.maximum = 1.0f;
    set.layers[0].minimum = 0.8f;
    set.layers[0].maximum = 1.4f;
    // Layer ends are held within 0..1 as well: 1.4 becomes 1, and -0.5 and -0.7 both become 0.
    set.layers[1].minimum = -0.5f;
    set.layers[1].maximum = -0.7f;
    set.Validate();
    EXPECT_FLOAT_EQ(set.minimum, 0.99f);
    EXPECT_FLOAT_EQ(set.layers[0].maximum, 1.0f);
    EXPECT_FLOAT_EQ(set.layers[1].minimum, 0.0f);
    EXPECT_FLOAT_EQ(set.layers[1].maximum, 0.0f);

    ParameterLayerSet inner("Inner");
    ParameterLayerSet outer("Outer");
    outer.layers.resize(2);
    outer.layers[0].asset = &inner;
    outer.layers[1].asset = high.get();
    Engine::LogCapture log;
    SoundInstance instance(&outer, nullptr);
    instance.PlayWithValue({}, 0.0f);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Outer"));
    ASSERT_EQ(instance.voices().size(), 1u) << "the nested set is skipped, the sound plays";
    EXPECT_EQ(&set.GetInstance(), &set.GetInstance()) << "the set keeps one instance";
    set.useParameter = false;
    // No single voice can stand for a whole set, so the result is null although both layers play.
    EXPECT_EQ(SoundPlayer::Play(&set, {}), nullptr) << "the player hands a set to that instance";
    EXPECT_EQ(set.GetInstance().voices().size(), 2u) << "every layer, without the parameter";
    EXPECT_TRUE(SoundAssetBase::IsOrContains(&outer, high.get()));
}

} // namespace Sonquil::Tests
