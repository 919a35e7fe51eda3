/*
 * Plays looping sounds through the hub and checks how a `Voice` turns modulators, overrides and
 * parameters into what its source does and what is rendered. Most tests change one value in a
 * `ParameterSet` that the playing voice reads, run a frame or two, then compare either the
 * source's settings or the samples at the end of the last block. Later tests ask the voice for
 * parameters directly, to show which provider answers first, what is computed from the listener or
 * camera, and how an unknown parameter is reported.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Sonquil/AudioHub.h"
#include "Sonquil/Modulator.h"
#include "Sonquil/ParameterSet.h"
#include "Sonquil/Sound.h"
#include "Sonquil/Voice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/Sonquil/fakes/HubFixture.h"

namespace Sonquil::Tests {

using Engine::LogCapture;
using Engine::LogType;

// Voices whose sound's modulators read parameter 80 of a parameter set handed to the play.
class VoiceTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        parameters.entries = {{ParameterId::TextureMap, 1.0f}};
        // The entries are filled in by hand, so the set is rebuilt before anything looks a
        // parameter up in it.
        parameters.Rebuild();
        sound = MakeSound(Constant(400 * Block, 0.5f));
        // Looping keeps the voice alive for as many frames as a test needs, so a stopped voice is
        // the test's own doing.
        sound->loop = true;
    }

    // `modulator` maps parameter 80 through `curve` onto `target` (identity by default).
    static void FollowParameter(Modulator& modulator, ModulatorTarget target,
                                const Engine::AnimationCurve& curve = Engine::AnimationCurve::Linear(0, 0, 1, 1)) {
        modulator = Modulator(ModulatorKind::ParameterCurve, target);
        // The assignment above replaces the whole modulator, so the curve can only be set
        // afterwards, on the new source. The cast relies on `ParameterCurve` having been chosen as
        // the kind.
        static_cast<ParameterCurveSource*>(modulator.source())->SetCurve(ParameterId::TextureMap, target, curve);
    }
    // A constant whose result is meant for `resultTarget`, held in a modulator of `target`.
    static void ConstantFor(Modulator& modulator, ModulatorTarget target, float value, ModulatorTarget resultTarget) {
        modulator = Modulator(ModulatorKind::Constant, target, value);
        // When the two targets differ, the modulator sits in one slot but its result is labelled
        // for another, which the voice is expected to ignore.
        modulator.source()->SetTarget(resultTarget);
    }

    Voice* Play(Engine::Vector3 position = {}) {
        PlayOptions options;
        options.position = position;
        // The voice gets a pointer to the fixture's set, so a later `Set` reaches a voice that is
        // already playing.
        options.parameters = &parameters;
        return AudioHub::Play(sound.get(), options);
    }
    // A failed `ASSERT_TRUE` in a helper leaves only the helper; the calling test goes on with the
    // old value.
    void Set(float value) { ASSERT_TRUE(parameters.SetParameter(ParameterId::TextureMap, value)); }
    // The level at the end of the last block: a new source volume ramps over the block it is set in.
    static float LastLeft() { return Left(Frames() - 1); }
    static float LastRight() { return Right(Frames() - 1); }

    ParameterSet parameters;
    std::unique_ptr<Sound> sound;
};

TEST_F(VoiceTest, RenderedLevelFollowsTheVolumeModulator) {
    FollowParameter(sound->volumeModulator, ModulatorTarget::Volume);
    // Set before the play, because the starting level is read from the modulator at once and not
    // on the first frame.
    Set(0.5f);
    Voice* voice = Play();
    ASSERT_NE(voice, nullptr);
    EXPECT_FLOAT_EQ(voice->volume(), 0.5f) << "the start level is the modulator's";
    struct Case {
        float parameter;
        float level; // of the 0.5 clip
    };
    // The rendered level is the clip's 0.5 times the modulated volume, so 0.2 gives 0.1. A
    // parameter of 1.7 gives the same 0.5 as 1.0 does: the volume goes no higher than 1.
    for (const Case c : {Case{0.5f, 0.25f}, {1.0f, 0.5f}, {0.2f, 0.1f}, {1.7f, 0.5f}, {0.8f, 0.4f}}) {
        SCOPED_TRACE(c.parameter);
        Set(c.parameter);
        ClearOutput();
        // The first block ramps to the new volume and the second holds it, which is why a sample
        // near the start of the second block must already match.
        Frame(2);
        EXPECT_NEAR(LastLeft(), c.level, 1e-4f);
        EXPECT_NEAR(Left(Block + 10), c.level, 1e-4f) << "steady through the second block";
    }
}

TEST_F(VoiceTest, SmoothsTheVolumeByItsRate) {
    FollowParameter(sound->volumeModulator, ModulatorTarget::Volume);
    struct Case {
        float rate;
        float share; // of the way from 1 to 0.2 after one frame
    };
    // A rate of 0 means no smoothing and jumps the whole way in one frame. Otherwise the share
    // covered is the rate times the frame time, with 1 as the most, which is what the rate of 100
    // reaches.
    for (const Case c : {Case{0.0f, 1.0f}, {10.0f, 10.0f * BlockSeconds}, {100.0f, 1.0f}}) {
        SCOPED_TRACE(c.rate);
        sound->volumeSmoothing = c.rate;
        Set(1.0f);
        Voice* voice = Play();
        ASSERT_NE(voice, nullptr);
        EXPECT_FLOAT_EQ(voice->volume(), 1.0f) << "a play starts at the modulated level, unsmoothed";
        Set(0.2f);
        ClearOutput();
        Frame();
        // The way from 1 to 0.2 is 0.8 long: a share of 1 ends at 0.2, and a share of one half
        // would end at 0.6.
        const float expected = 1.0f - 0.8f * c.share;
        EXPECT_NEAR(voice->volume(), expected, 1e-5f);
        EXPECT_NEAR(LastLeft(), 0.5f * expected, 1e-3f);
        // Each row needs a new play, since only a new play starts at the unsmoothed level again.
        voice->Stop(0.0f);
        Frame();
    }
}

TEST_F(VoiceTest, AVoiceModulatedToSilenceGivesItsSourceUpAndComesBack) {
    FollowParameter(sound->volumeModulator, ModulatorTarget::Volume);
    Voice* voice = Play();
    ASSERT_NE(voice, nullptr);
    Frame();
    ASSERT_NE(voice->source(), nullptr);
    // At volume 0 the voice loses its source but not its state, so it can return without being
    // started again.
    Set(0.0f);
    Frame();
    EXPECT_EQ(voice->source(), nullptr);
    EXPECT_TRUE(voice->IsPlaying()) << "virtual, still playing";
    ClearOutput();
    Frame(3);
    EXPECT_EQ(AudibleRange().first, -1);
    Set(0.6f);
    int frames = 0;
    // A voice without a source is only looked at now and then, so its return takes an unknown
    // number of frames; the limit of 200 keeps a failure from looping forever.
    while (voice->source() == nullptr && frames < 200) {
        Frame();
        ++frames;
    }
    ASSERT_NE(voice->source(), nullptr) << "picked up again by the slow walk";
    ClearOutput();
    Frame(2);
    // The modulated 0.6 times the clip's 0.5 gives 0.3.
    EXPECT_NEAR(LastLeft(), 0.3f, 1e-4f);
}

TEST_F(VoiceTest, PerFrameModulatorsDriveTheSourceAndIgnoreResultsForOtherTargets) {
    // Base values away from the neutral 1 and 0 show that an ignored result falls back to the
    // sound's own setting: 1.5 can be neither the neutral pitch nor the misdirected 0.7.
    sound->pitch = 1.5f;
    sound->pan = 0.25f;
    enum class Field { Modulation, Pitch, Pan, SpatialBlend, Spread };
    struct Case {
        std::string name;
        Field field;
        Modulator Sound::*modulator;
        ModulatorTarget target;
        bool followsParameter; // else a constant of `value` meant for another target
        float value;           // the parameter, or the misdirected constant
        float expected;
    };
    // Besides plain values, the rows probe the limits: a pitch of 0 is raised to 0.1, a pan of 3
    // is cut to 1 and a spread of 500 to 360. A misdirected second volume counts as 1, so it
    // leaves the level alone.
    const Case cases[] = {
        {"second volume", Field::Modulation, &Sound::secondVolumeModulator, ModulatorTarget::Volume, true, 0.4f, 0.4f},
        {"second volume meant for pitch", Field::Modulation, &Sound::secondVolumeModulator, ModulatorTarget::Volume,
         false, 0.4f, 1.0f},
        {"pitch", Field::Pitch, &Sound::pitchModulator, ModulatorTarget::Pitch, true, 0.75f, 0.75f},
        {"pitch clamped", Field::Pitch, &Sound::pitchModulator, ModulatorTarget::Pitch, true, 0.0f, 0.1f},
        {"pitch meant for pan: the base pitch", Field::Pitch, &Sound::pitchModulator, ModulatorTarget::Pitch, false,
         0.7f, 1.5f},
        {"pan", Field::Pan, &Sound::panModulator, ModulatorTarget::Pan, true, -0.5f, -0.5f},
        {"pan clamped", Field::Pan, &Sound::panModulator, ModulatorTarget::Pan, true, 3.0f, 1.0f},
        {"pan meant for volume: the base pan", Field::Pan, &Sound::panModulator, ModulatorTarget::Pan, false, 0.7f,
         0.25f},
        {"spatial blend", Field::SpatialBlend, &Sound::spatialBlendModulator, ModulatorTarget::SpatialBlend, true, 0.3f,
         0.3f},
        {"spread clamped", Field::Spread, &Sound::spreadModulator, ModulatorTarget::Spread, true, 500.0f, 360.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Modulator& modulator = (*sound).*(c.modulator);
        if (c.followsParameter) {
            // Wide enough for every value here; its keys are not exact far from them.
            FollowParameter(modulator, c.target, Engine::AnimationCurve::Linear(-1000, -1000, 1000, 1000));
            Set(c.value);
        } else {
            // Picks a target that differs from the slot's own: pan for pitch, volume for pan, and
            // pitch for the rest, as the row names say.
            const ModulatorTarget other =
                c.target == ModulatorTarget::Pitch
                    ? ModulatorTarget::Pan
                    : (c.target == ModulatorTarget::Pan ? ModulatorTarget::Volume : ModulatorTarget::Pitch);
            ConstantFor(modulator, c.target, c.value, other);
        }
        // A misdirected constant still counts as active, so those rows do go through the per-frame
        // modulation and test that the result is dropped there.
        ASSERT_TRUE(sound->HasActiveModulators());
        Voice* voice = Play();
        ASSERT_NE(voice, nullptr);
        Frame();
        const Engine::AudioSource* source = voice->source();
        ASSERT_NE(source, nullptr);
        switch (c.field) {
        case Field::Modulation:
            // The level is checked twice, on the voice and in the volume written to the source;
            // the two agree because the other volume factors are 1 here.
            EXPECT_NEAR(voice->modulationLevel(), c.expected, 1e-3f);
            EXPECT_NEAR(source->volume(), c.expected, 1e-3f) << "a factor of the written volume";
            break;
        case Field::Pitch:
            EXPECT_NEAR(source->pitch(), c.expected, 1e-3f);
            break;
        case Field::Pan:
            EXPECT_NEAR(source->panStereo(), c.expected, 1e-3f);
            break;
        case Field::SpatialBlend:
            EXPECT_NEAR(source->spatialBlend(), c.expected, 1e-3f);
            break;
        case Field::Spread:
            EXPECT_NEAR(source->spread(), c.expected, 1e-3f);
            break;
        }
        voice->Stop(0.0f);
        // Back to neutral, because all rows share one sound and a modulator left in place would
        // act on the rows after it.
        modulator = Modulator(ModulatorKind::None, c.target, Modulator::NeutralValue(c.target));
        Frame();
    }
}

TEST_F(VoiceTest, ModulatedPanAndSecondVolumeReachTheSamples) {
    ConstantFor(sound->secondVolumeModulator, ModulatorTarget::Volume, 0.5f, ModulatorTarget::Volume);
    ConstantFor(sound->panModulator, ModulatorTarget::Pan, -1.0f, ModulatorTarget::Pan);
    ASSERT_NE(Play(), nullptr);
    Frame();
    // The first block may contain the start of the sound, so it is thrown away and only the next
    // one is measured.
    ClearOutput();
    Frame();
    EXPECT_EQ(LastRight(), 0.0f) << "panned hard left";
    EXPECT_GT(LastLeft(), 0.0f);
    // The clip's 0.5 times the second volume's 0.5 is 0.25; the factor 2 leaves room for whatever
    // gain hard panning gives the remaining side.
    EXPECT_LE(LastLeft(), 0.5f * 0.5f * 2.0f + 1e-5f);

    // The modulator is changed on the sound while its voice plays, and the voice picks the new one
    // up without a restart.
    ConstantFor(sound->panModulator, ModulatorTarget::Pan, 0.0f, ModulatorTarget::Pan);
    ClearOutput();
    Frame(2);
    EXPECT_NEAR(LastLeft(), 0.25f, 1e-4f) << "the clip's 0.5 at the second volume's 0.5";
    EXPECT_NEAR(LastRight(), 0.25f, 1e-4f);
}

TEST_F(VoiceTest, OverridesWinOverModulatedValues) {
    ConstantFor(sound->pitchModulator, ModulatorTarget::Pitch, 2.0f, ModulatorTarget::Pitch);
    Voice* voice = Play();
    ASSERT_NE(voice, nullptr);
    voice->SetOverride(VoiceParameter::Pitch, 0.8f);
    Frame();
    // An override changes only what is written to the source. The voice's own pitch stays at the
    // modulated 2.0, which is why the source can return to it once the override is unset.
    EXPECT_FLOAT_EQ(voice->pitch(), 2.0f);
    EXPECT_FLOAT_EQ(voice->source()->pitch(), 0.8f);
    voice->SetOverride(VoiceParameter::Pitch, UnsetOverride);
    Frame();
    EXPECT_FLOAT_EQ(voice->source()->pitch(), 2.0f);
}

TEST_F(VoiceTest, AnswersParametersFromThePlayThenItsCallbackThenItselfThenTheGlobalSet) {
    ParameterSet global;
    // The global set knows the texture map and id 60 but not the listener distance, so as a play's
    // set it also serves the row in which the play has no answer.
    global.entries = {{ParameterId::TextureMap, 0.9f}, {static_cast<ParameterId>(60), 6.0f}};
    global.Rebuild();
    hub->SetGlobalParameters(&global);
    ParameterSet knowsDistance;
    knowsDistance.entries = {{ParameterId::ListenerDistance, 7.0f}};
    knowsDistance.Rebuild();
    ParameterSet byDefault;
    byDefault.entries = {{ParameterId::ListenerDistance, 8.0f}};
    byDefault.Rebuild();
    const auto callback = [](int id, float& value) {
        // The callback writes 3 even when it then returns false. The rows for ids 80 and 62 depend
        // on this: the voice must ignore that leftover and give 0.9 from the global set, or 0 when
        // nobody knows the id.
        value = 3.0f;
        return id == static_cast<int>(ParameterId::ListenerDistance) || id == 61;
    };

    struct Case {
        std::string name;
        ParameterSet* play;
        ParameterSet* soundDefault;
        bool withCallback;
        int id;
        bool known;
        float value;
    };
    // The rows remove one provider after another for id 0, the listener distance: 7 from the play,
    // 8 from the sound's default, 3 from the callback and finally 5 worked out by the voice
    // itself. The default stands in only when the play brings no set.
    const Case cases[] = {
        {"the play's parameters first", &knowsDistance, &byDefault, true, 0, true, 7.0f},
        {"the sound's default without the play's", nullptr, &byDefault, true, 0, true, 8.0f},
        {"the callback next", nullptr, nullptr, true, 0, true, 3.0f},
        {"the callback for an id of its own", &knowsDistance, nullptr, true, 61, true, 3.0f},
        {"past parameters that do not know it", &global, nullptr, false, 0, true, 5.0f},
        {"the voice's own distance", nullptr, nullptr, false, 0, true, 5.0f},
        {"the global set for the texture map", nullptr, nullptr, true, 80, true, 0.9f},
        {"the global set for any other id", nullptr, nullptr, false, 60, true, 6.0f},
        {"nobody", nullptr, nullptr, true, 62, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each row, including to null, so that a default from an earlier row cannot
        // answer.
        sound->defaultParameters = c.soundDefault;
        PlayOptions options;
        options.position = {3.0f, 4.0f, 0.0f}; // five away from the listener at the origin
        options.parameters = c.play;
        if (c.withCallback) {
            options.parameterCallback = callback;
        }
        Voice* voice = AudioHub::Play(sound.get(), options);
        ASSERT_NE(voice, nullptr);
        // No row expects -1, so finding it afterwards would mean the call left the value
        // untouched.
        float value = -1.0f;
        EXPECT_EQ(voice->TryGetParameter(static_cast<ParameterId>(c.id), value), c.known);
        EXPECT_FLOAT_EQ(value, c.value);
        voice->Stop(0.0f);
    }
}

TEST_F(VoiceTest, ScreenAndGroundParametersFromTheHubsCamera) {
    // Looking down at 45 degrees onto the origin, which is the ground point.
    Engine::GameObject* object = Engine::GameObject::Create("Camera");
    auto* camera = object->AddComponent<Engine::Camera>();
    // From a height of 10, a 45 degree slope reaches the ground 10 units further on, so a camera
    // at z = -10 looks at z = 0.
    object->transform().SetPositionAndRotation({0.0f, 10.0f, -10.0f}, Engine::Quaternion::Euler(45.0f, 0.0f, 0.0f));
    hub->SetCamera(camera);
    // The hub works out the ground point during its frame, so one has to pass after the camera is
    // set.
    Frame();
    EXPECT_NEAR(Engine::Vector3::Distance(hub->cameraGroundPoint(), Engine::Vector3::zero), 0.0f, 1e-3f);

    struct Case {
        std::string name;
        ParameterId id;
        Engine::Vector3 at;
        float value;
    };
    // Screen positions run from 0 to 1 and are held there, so a point far outside the view gives
    // exactly an edge. The camera distance is from z = -10 to z = -4 at the same height, 6 units,
    // and the ground distance is the 3-4-5 triangle from the origin.
    const Case cases[] = {
        {"centre of the view", ParameterId::ScreenX, {0.0f, 0.0f, 0.0f}, 0.5f},
        {"far to the east", ParameterId::ScreenX, {1000.0f, 0.0f, 5.0f}, 1.0f},
        {"far to the west", ParameterId::ScreenX, {-1000.0f, 0.0f, 5.0f}, 0.0f},
        {"far to the north", ParameterId::ScreenY, {0.0f, 0.0f, 1000.0f}, 1.0f},
        {"camera distance", ParameterId::CameraDistance, {0.0f, 10.0f, -4.0f}, 6.0f},
        {"ground distance", ParameterId::GroundDistance, {3.0f, 0.0f, 4.0f}, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayOptions options;
        options.position = c.at;
        Voice* voice = AudioHub::Play(sound.get(), options);
        ASSERT_NE(voice, nullptr);
        float value = -1.0f;
        EXPECT_TRUE(voice->TryGetParameter(c.id, value));
        EXPECT_NEAR(value, c.value, 2e-3f);
        voice->Stop(0.0f);
    }
}

TEST_F(VoiceTest, ReportsAParameterItCannotComputeOncePerPlayAfterTheFirstFrame) {
    // Errors are only reported after the first frame, so one is run, and the frame count
    // confirmed, before the log is captured.
    Frame();
    ASSERT_GT(Engine::Time::frameCount(), 1);
    LogCapture log;
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        Voice* voice = Play();
        ASSERT_NE(voice, nullptr);
        // Nothing in this test supplies these values, and no camera is set for the screen
        // position. Each query fails and sets the value to 0.
        for (const ParameterId id : {ParameterId::Occlusion, ParameterId::ListenerBodyDistance, ParameterId::ScreenX}) {
            float value = -1.0f;
            EXPECT_FALSE(voice->TryGetParameter(id, value));
            EXPECT_EQ(value, 0.0f);
        }
        // Three failed queries add a single error per play: the count is 1 after the first play
        // and 2 after the second, so a new play may report again.
        EXPECT_EQ(log.Count(LogType::Error), static_cast<std::size_t>(play + 1));
        voice->Stop(0.0f);
    }
    EXPECT_TRUE(log.Contains(LogType::Error, "cannot compute parameter 70"));
}

} // namespace Sonquil::Tests
