/*
 * Measures how much a wall between an emitter and the listener muffles a sound, first as a number
 * on the occlusion components, then as the level of a rendered tone. The first fixture starts the
 * hub and hands its shared `probe` settings to each emitter it creates, so a test changes them
 * before it asks for one. Time moves in whole audio blocks: a frame ticks the engine and renders
 * one block, and Settle repeats that until the occlusion has had time to arrive. The second
 * fixture plays cues through the hub and finds the occlusion component on the voice.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/AudioBus.h"
#include "Sonquil/AudioHub.h"
#include "Sonquil/AudioUtility.h"
#include "Sonquil/BiquadFilter.h"
#include "Sonquil/OcclusionProbe.h"
#include "Sonquil/OcclusionProbeSettings.h"
#include "Sonquil/Sound.h"
#include "Sonquil/Voice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/loop/FrameLoop.h"
#include "engine/math/Random.h"
#include "engine/scene/Destroy.h"
#include "tests/Sonquil/fakes/SmallCity.h"
#include "tests/engine/audio/AudioFixture.h"

namespace Sonquil::Tests {

// A hub listening from the origin, and an emitter 20 units down the z axis; walls go between them.
class OcclusionTest : public Engine::Tests::AudioTest {
protected:
    // One frame lasts as long as one audio block, so the engine's clock and the rendered sound
    // stay in step.
    static constexpr float BlockSeconds = static_cast<float>(Block) / Rate;

    void SetUp() override {
        AudioTest::SetUp();
        // Fixed seeds make the random draws repeat from run to run.
        Engine::Random::InitState(7);
        AudioUtility::SetSeed(7);
        hubSettings.sourceCount = 2;
        hubSettings.voiceCount = 4;
        ASSERT_NE(AudioHub::Initialize(hubSettings), nullptr);
        probe.rayMask = SmallCity::Mask;
        probe.materialTable = &city.table;
        Frame();
    }

    static void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // The tick comes first, so what it changes is in place when this frame's block is
            // rendered.
            Engine::FrameLoop::Tick(BlockSeconds);
            Render(1);
        }
    }

    template <class Kind>
    Kind& Emitter(Engine::Vector3 at = {0.0f, 0.0f, 20.0f}) {
        Engine::GameObject* object = Engine::GameObject::Create("Emitter");
        object->transform().SetPosition(at);
        auto* component = object->AddComponent<Kind>();
        component->Initialize(probe);
        return *component;
    }

    // Refreshes once per frame for `seconds`.
    static void Settle(OcclusionComponent& occlusion, float seconds = 2.5f) {
        // The cast rounds down, so the frames cover at most `seconds`.
        for (int i = 0; i < static_cast<int>(seconds / BlockSeconds); ++i) {
            Frame();
            occlusion.Refresh();
        }
    }

    AudioHubSettings hubSettings;
    OcclusionProbeSettings probe;
    SmallCity city;
};

// The wall with a gap tells the two kinds apart: the single ray goes through and reads 0, while
// the probe settles on 0.4, half of the 0.8 that an unbroken concrete wall gives.
TEST_F(OcclusionTest, SettlesOnWhatStandsBetweenTheEmitterAndTheListener) {
    struct Case {
        const char* city;
        bool lineOfSight;
        float settled;
    };
    for (const Case c : {Case{"open", false, 0.0f},
                         {"open", true, 0.0f},
                         {"concrete wall", false, 0.8f},
                         {"concrete wall", true, 0.8f},
                         {"concrete wall with a gap", false, 0.4f},
                         {"concrete wall with a gap", true, 0.0f},
                         {"plaster wall", false, 1.0f},
                         {"plaster wall", true, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.city << (c.lineOfSight ? ", one ray" : ", probe"));
        SmallCity streets;
        // Each case builds its walls from its own city, so the materials must be looked up in that
        // city's table.
        probe.materialTable = &streets.table;
        const std::string name = c.city;
        if (name != "open") {
            streets.Wall(10.0f, name == "plaster wall" ? streets.plaster.get() : streets.concrete.get(),
                         name == "concrete wall with a gap");
        }
        // The two branches have different types; casting one to the base gives the conditional a
        // common type, and the other converts to it.
        OcclusionComponent& occlusion = c.lineOfSight
                                            ? static_cast<OcclusionComponent&>(Emitter<LineOfSightOcclusion>())
                                            : Emitter<OcclusionProbe>();
        Settle(occlusion);
        EXPECT_NEAR(occlusion.occlusion(), c.settled, 0.01f);
        // Emitter and walls go at once, so the next case does not cast its rays into this one's
        // buildings.
        Engine::DestroyImmediate(&occlusion.gameObject());
        for (Engine::GameObject* building : streets.buildings) {
            Engine::DestroyImmediate(building);
        }
    }
}

TEST_F(OcclusionTest, FreezesOutOfRangeAndCountsEverySurfaceAsBlockingWithoutATable) {
    city.Wall(10.0f, city.concrete.get());
    // The emitter stands 20 units away, twice this distance.
    probe.maxDistance = 10.0f;
    auto& far = Emitter<OcclusionProbe>();
    EXPECT_TRUE(far.IsOutOfRange());
    // 0.3 is neither the 0 of an open line nor the 0.8 of concrete, so a single new sample would
    // show as a drift.
    far.SetOcclusion(0.3f);
    Settle(far, 0.5f);
    EXPECT_FLOAT_EQ(far.occlusion(), 0.3f) << "no rays beyond the maximum distance";

    probe.maxDistance = 50.0f;
    // The same concrete that settles on 0.8 with the table must read as 1 without it.
    probe.materialTable = nullptr;
    auto& blind = Emitter<OcclusionProbe>();
    auto& line = Emitter<LineOfSightOcclusion>();
    Settle(blind);
    Settle(line);
    EXPECT_NEAR(blind.occlusion(), 1.0f, 0.01f);
    EXPECT_NEAR(line.occlusion(), 1.0f, 0.01f);
}

TEST_F(OcclusionTest, SecondSetUpWarnsAndStartOccludedFillsTheWindow) {
    // Before Initialize the two kinds differ: the probe reports full occlusion and the single ray
    // none.
    EXPECT_FLOAT_EQ(Engine::GameObject::Create("New")->AddComponent<OcclusionProbe>()->occlusion(), 1.0f);
    EXPECT_FLOAT_EQ(Engine::GameObject::Create("New")->AddComponent<LineOfSightOcclusion>()->occlusion(), 0.0f);
    probe.startOccluded = true;
    probe.maxDistance = 5.0f; // out of range: no first sampling, so the window shows as it was filled
    auto& probeComponent = Emitter<OcclusionProbe>();
    auto& line = Emitter<LineOfSightOcclusion>();
    EXPECT_FLOAT_EQ(line.rawValue(), 1.0f);
    // The capture begins after the emitters were set up, so the one warning it counts belongs to
    // the second Initialize.
    Engine::LogCapture log;
    probeComponent.Initialize(probe);
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 1u);
    probe.maxDistance = 50.0f;
    probe.startOccluded = false;
    // No frame passes between creation and the check, so the clear samples must come from the
    // set-up itself.
    auto& open = Emitter<OcclusionProbe>();
    EXPECT_NEAR(open.windowAverage(), 0.0f, 1e-6f) << "an open line fills the window with clear samples";
}

// The voice's side: a cue whose sound has occlusion settings with the filter is heard through a shelf
// that follows the occlusion, so a building between it and the listener takes its highs down.
class OccludedCueTest : public OcclusionTest {
protected:
    void SetUp() override {
        OcclusionTest::SetUp();
        channel.bus = AudioBus::Bus2;
        probe.useFilter = true;
    }

    // The level of a 6 kHz cue at `at` once its occlusion settled, and the occlusion it settled on.
    std::pair<float, float> LevelOfCueAt(Engine::Vector3 at) {
        Sound sound("Cue");
        sound.clip = MakeClip(Rate * 4, [](int f, int) {
            return 0.5f * static_cast<float>(std::sin(6.283185307179586 * 6000.0 * f / Rate));
        });
        sound.output = &channel;
        sound.occlusion = &probe;
        PlayOptions options;
        options.position = at;
        Voice* voice = AudioHub::Play(&sound, options);
        // ASSERT_NE cannot be used in a function that returns a value, hence the check and the
        // early return.
        EXPECT_NE(voice, nullptr);
        if (voice == nullptr) {
            return {0.0f, 0.0f};
        }
        Frame(120);
        // Drops what was rendered while the occlusion was still moving, so the next two blocks
        // hold the settled level.
        Engine::AudioSettings::offlineDevice()->ClearOutput();
        Frame(2);
        double sum = 0.0;
        for (const float x : Output()) {
            sum += static_cast<double>(x) * x;
        }
        const auto* occlusion = voice->gameObject().GetComponent<OcclusionComponent>();
        // -1 lies outside the range of an occlusion, so a missing component also fails the
        // caller's comparison.
        const float settled = occlusion != nullptr ? occlusion->occlusion() : -1.0f;
        const auto* filter = occlusion != nullptr ? occlusion->filter.get() : nullptr;
        EXPECT_NE(filter, nullptr);
        if (filter != nullptr) {
            // The shelf gain is -20 dB times the occlusion: 0.8 behind concrete gives -16 dB, and
            // an open line gives 0 dB.
            EXPECT_NEAR(filter->gainDb(), -20.0 * settled, 1e-4);
            EXPECT_EQ(&filter->gameObject(), &voice->source()->gameObject()) << "the shelf sits on the source";
        }
        // The voice is stopped, and a frame passes, while the local `sound` it plays still exists.
        voice->Stop(0.0f);
        Frame();
        EXPECT_EQ(voice->gameObject().GetComponent<OcclusionComponent>(), nullptr) << "a reset voice drops it";
        return {static_cast<float>(std::sqrt(sum / static_cast<double>(Output().size()))), settled};
    }

    BusChannel channel{"Sfx"};
};

TEST_F(OccludedCueTest, ABuildingOnTheLineLowersTheCue) {
    // The same cue is played before and after the wall goes up, so the ratio of the two levels
    // shows what the wall alone does.
    const auto [clear, clearOcclusion] = LevelOfCueAt({0.0f, 0.0f, 20.0f});
    city.Wall(10.0f, city.concrete.get());
    const auto [behind, behindOcclusion] = LevelOfCueAt({0.0f, 0.0f, 20.0f});
    EXPECT_NEAR(clearOcclusion, 0.0f, 0.01f);
    EXPECT_NEAR(behindOcclusion, 0.8f, 0.01f);
    EXPECT_GT(clear, 0.25f) << "no building: the cue is heard as it is";
    // A high shelf of -16 dB at 250 Hz leaves a 6 kHz tone at about a sixth.
    EXPECT_NEAR(behind / clear, std::pow(10.0f, -16.0f / 20.0f), 0.02f);
}

} // namespace Sonquil::Tests
