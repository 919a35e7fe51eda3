/*
 * Checks how mixer groups shape the sound of the sources routed to them: volume, exposed
 * parameters, lookup by path and reverb. The fixture builds one tree, with Music and Effects under
 * the master and Drums under Music, and a source sent to a group passes through that group and its
 * parents on the way to the output. Volumes changed during play ramp over a block, so those levels
 * are read after at least one further block.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Exceptions.h"
#include "tests/engine/audio/AudioFixture.h"

namespace Engine::Tests {

class AudioMixerTest : public AudioTest {
protected:
    // Member order matters, as a group needs its parent declared above it. All are built before
    // `SetUp` boots the driver, and a mixer the test has not reset is released after `TearDown`
    // has shut the audio down.
    std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("Game");
    AudioMixerGroup& music = mixer->CreateGroup("Music", mixer->master());
    AudioMixerGroup& drums = mixer->CreateGroup("Drums", music);
    AudioMixerGroup& effects = mixer->CreateGroup("Effects", mixer->master());
};

TEST_F(AudioMixerTest, GroupVolumesInDecibelsMultiplyDownTheTree) {
    struct Case {
        float master, music, drums;
        float gain;
    };
    // The gain is 10^(sum of the dB values / 20): -6 and -6 make -12 dB, or 0.25119. The 6 dB row
    // keeps the 0.5 signal just below 1, at 0.998.
    const Case cases[] = {
        {0, 0, 0, 1.0f},     {0, -6, 0, 0.50119f}, {0, -6, -6, 0.25119f},
        {6, 0, 0, 1.99526f}, {0, 0, -80, 0.0f},    {-20, 0, 0, 0.1f},
    };
    // Ten seconds of sound, far more than the twelve blocks the loop renders, so the clip cannot
    // end between cases.
    AudioSource& source = MakeSource(Constant(480000, 0.5f));
    source.SetOutputAudioMixerGroup(&drums);
    source.Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.master << " " << c.music << " " << c.drums);
        mixer->master().SetVolume(c.master);
        music.SetVolume(c.music);
        drums.SetVolume(c.drums);
        AudioSettings::offlineDevice()->ClearOutput();
        Render(2); // the first block ramps to the new volumes
        EXPECT_NEAR(Left(Block + 100), 0.5f * c.gain, 1e-4f);
        EXPECT_NEAR(Right(2 * Block - 1), 0.5f * c.gain, 1e-4f);
    }
}

TEST_F(AudioMixerTest, SiblingGroupsMixIntoTheirParent) {
    AudioSource& a = MakeSource(Constant(48000, 0.25f));
    a.SetOutputAudioMixerGroup(&drums);
    AudioSource& b = MakeSource(Constant(48000, 0.125f));
    b.SetOutputAudioMixerGroup(&effects);
    effects.SetVolume(-80.0f);
    AudioSource& direct = MakeSource(Constant(48000, 0.0625f));
    a.Play();
    b.Play();
    direct.Play();
    Render(1);
    // `a` arrives through Drums, Music and the master at 0 dB, and `direct` has no group. `b` adds
    // nothing, since -80 dB counts as full silence.
    EXPECT_FLOAT_EQ(Left(10), 0.25f + 0.0625f);
}

TEST_F(AudioMixerTest, ExposedParametersSetAndGetByName) {
    // The empty target stands for the group's volume, as the checks on `music.volume()` below
    // show.
    mixer->ExposeParameter("MusicVolume", music, {});
    drums.AddReverb();
    mixer->ExposeParameter("DrumsDecay", drums, {MixerParameterTarget::Kind::Reverb, ReverbParameter::DecayTime});

    float value = 123.0f;
    EXPECT_FALSE(mixer->SetFloat("NoSuchThing", 1.0f));
    EXPECT_FALSE(mixer->GetFloat("NoSuchThing", value));
    // A failed lookup leaves the output argument as it was.
    EXPECT_FLOAT_EQ(value, 123.0f);
    EXPECT_FALSE(mixer->SetFloat("musicvolume", 1.0f)) << "names match exactly";

    EXPECT_TRUE(mixer->SetFloat("MusicVolume", -12.0f));
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", value));
    EXPECT_FLOAT_EQ(value, -12.0f);
    EXPECT_FLOAT_EQ(music.volume(), -12.0f);
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", -500.0f));
    EXPECT_FLOAT_EQ(music.volume(), -80.0f);

    EXPECT_TRUE(mixer->SetFloat("DrumsDecay", 99.0f));
    ASSERT_TRUE(mixer->GetFloat("DrumsDecay", value));
    EXPECT_FLOAT_EQ(value, 20.0f) << "clamped to the reverb's range";

    AudioSource& source = MakeSource(Constant(48000, 0.5f));
    source.SetOutputAudioMixerGroup(&music);
    source.Play();
    mixer->SetFloat("MusicVolume", -6.0f);
    Render(2);
    EXPECT_NEAR(Left(2 * Block - 1), 0.5f * 0.50119f, 1e-4f);

    auto other = AudioMixer::Create("Other");
    // A mixer accepts its own groups here and refuses those of another mixer with an exception.
    EXPECT_THROW(mixer->ExposeParameter("X", other->master(), {}), ArgumentException);
    EXPECT_THROW(mixer->CreateGroup("Y", other->master()), ArgumentException);
}

TEST_F(AudioMixerTest, FindMatchingGroupsByPath) {
    const auto names = [](const std::vector<AudioMixerGroup*>& groups) {
        std::vector<std::string> result;
        for (const AudioMixerGroup* g : groups) {
            result.push_back(g->name());
        }
        return result;
    };
    // Asking for Music also brings in Drums beneath it, and the empty text matches all four
    // groups, the master included.
    EXPECT_EQ(names(mixer->FindMatchingGroups("Music")), (std::vector<std::string>{"Music", "Drums"}));
    EXPECT_EQ(names(mixer->FindMatchingGroups("Master/Effects")), (std::vector<std::string>{"Effects"}));
    EXPECT_EQ(mixer->FindMatchingGroups("").size(), 4u);
}

TEST_F(AudioMixerTest, ReverbAddsADecayingTailAndLeavesTheDrySignalAtDefaults) {
    // An impulse: at the defaults (Room -10000) the reverb adds nothing.
    effects.AddReverb();
    auto impulse = MakeClip(Block, [](int f, int) { return f == 0 ? 1.0f : 0.0f; });
    AudioSource& source = MakeSource(impulse);
    source.SetOutputAudioMixerGroup(&effects);
    source.PlayScheduled(0.0);
    Render(8);
    EXPECT_FLOAT_EQ(Left(0), 1.0f);
    // Exactly one frame is audible, so at the defaults there is not even a faint tail.
    EXPECT_EQ(AudibleRange().second, 1);

    // A live room: the dry impulse, early reflections after the reflect delay, then a tail that fades.
    effects.SetReverbParameter(ReverbParameter::Room, 0.0f);
    effects.SetReverbParameter(ReverbParameter::Reflections, 0.0f);
    effects.SetReverbParameter(ReverbParameter::ReflectDelay, 0.01f);
    effects.SetReverbParameter(ReverbParameter::DecayTime, 0.5f);
    AudioSettings::offlineDevice()->ClearOutput();
    // One block ahead of the clock, so the impulse lands on frame 1024 of the cleared output.
    const double start = AudioSettings::dspTime() + static_cast<double>(Block) / Rate;
    source.PlayScheduled(start);
    Render(48);
    const auto energy = [](int from, int to) {
        double sum = 0.0;
        for (int f = from; f < to; ++f) {
            sum += static_cast<double>(Left(f)) * Left(f) + static_cast<double>(Right(f)) * Right(f);
        }
        return sum;
    };
    EXPECT_FLOAT_EQ(Left(Block), 1.0f) << "dry level 0 mB keeps the impulse";
    // A delay of 0.01 s is 480 frames; ending the window at 470 leaves a small margin before the
    // first reflection.
    EXPECT_EQ(energy(Block + 1, Block + 470), 0.0) << "nothing before the first reflection";
    EXPECT_GT(energy(Block + 470, Block + 4800), 1e-3) << "early reflections and the start of the tail";
    const double early = energy(Block + 4800, Block + 9600);
    const double late = energy(Block + 24000, Block + 28800);
    EXPECT_GT(early, 0.0);
    // The two windows begin 19200 frames, or 0.4 s, apart, and an energy ratio of 0.01 is a drop
    // of 20 dB.
    EXPECT_LT(late, early * 0.01) << "half a second later the tail is 30 dB down or more";
    for (const float sample : Output()) {
        ASSERT_TRUE(std::isfinite(sample));
    }
}

TEST_F(AudioMixerTest, ReverbParametersClampAndNaNIsIgnored) {
    drums.AddReverb();
    for (int i = 0; i < ReverbParameterCount; ++i) {
        const auto parameter = static_cast<ReverbParameter>(i);
        SCOPED_TRACE(InfoOf(parameter).name);
        drums.SetReverbParameter(parameter, 1e9f);
        EXPECT_FLOAT_EQ(drums.GetReverbParameter(parameter), InfoOf(parameter).maximum);
        drums.SetReverbParameter(parameter, -1e9f);
        EXPECT_FLOAT_EQ(drums.GetReverbParameter(parameter), InfoOf(parameter).minimum);
        // NaN compares false with both limits, so a plain clamp would let it through; the minimum
        // set just before has to survive.
        drums.SetReverbParameter(parameter, std::nanf(""));
        EXPECT_FLOAT_EQ(drums.GetReverbParameter(parameter), InfoOf(parameter).minimum);
    }
}

TEST_F(AudioMixerTest, DestroyedMixerSendsItsSourcesToTheOutput) {
    AudioSource& source = MakeSource(Constant(48000, 0.5f));
    source.SetOutputAudioMixerGroup(&music);
    music.SetVolume(-80.0f);
    source.Play();
    Render(2);
    EXPECT_FLOAT_EQ(Left(2 * Block - 1), 0.0f);
    mixer.reset();
    EXPECT_EQ(source.outputAudioMixerGroup(), nullptr);
    Render(1);
    // The source plays on at its own level, free of the -80 dB that Music applied.
    EXPECT_FLOAT_EQ(Left(3 * Block - 1), 0.5f);
}

} // namespace Engine::Tests
