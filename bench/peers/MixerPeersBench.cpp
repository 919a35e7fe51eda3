// Mixing cost of the engine's software mixer beside OpenAL Soft rendering the same scene through its
// loopback device: the same looped mono clip per voice, the same 3D positions moving every block and the
// same pitch changes, linear resampling on both, stereo float output at 48 kHz in 1024-frame blocks.
// Each run renders 10 s of audio per engine; the reported time is ours, with OpenAL Soft's and the ratio
// (ours / theirs, goal <= 1) as counters, and each engine's share of the 21.3 ms a block may take.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/offline/OfflineAudioDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"

namespace {

using namespace Engine;
using Clock = std::chrono::steady_clock;

constexpr int Rate = 48000;
constexpr int Block = 1024;
// Integer division: 480000 / 1024 is 468.75, so 468 blocks are rendered, which is 9.984 s.
constexpr int BlocksPerRun = 10 * Rate / Block; // 10 s of audio
constexpr double DeadlineMs = 1000.0 * Block / Rate;
constexpr float Pi = 3.14159265f;

// One second of a 441 Hz sine. It holds a whole number of cycles, so the looped clip joins end to
// start without a jump. Both engines play these same samples.
std::vector<float> ToneSamples() {
    std::vector<float> samples(Rate);
    for (int i = 0; i < Rate; ++i) {
        samples[static_cast<std::size_t>(i)] = 0.2f * std::sin(2.0f * Pi * 441.0f * static_cast<float>(i) / Rate);
    }
    return samples;
}

// Where voice v is and how fast it plays in block b: circling the listener at 2..40 m, pitch 0.8..1.2.
Vector3 PositionOf(int voice, int block) {
    // Each block turns a voice by 0.01 radians, and 0.37 radians separate neighbouring voices. The
    // radius repeats after 39 voices: voice 38 is at 40 m and voice 39 at 2 m again.
    const float angle = 0.01f * static_cast<float>(block) + 0.37f * static_cast<float>(voice);
    const float radius = 2.0f + static_cast<float>(voice % 39);
    return {radius * std::cos(angle), 0.0f, radius * std::sin(angle)};
}
float PitchOf(int voice, int block) {
    return 1.0f + 0.2f * std::sin(0.05f * static_cast<float>(block) + static_cast<float>(voice));
}

// Boots the audio, builds the scene and then times just the block loop, so clip creation, setup
// and teardown stay out of the result. Returns the seconds for the whole run.
double RunOurs(int voices) {
    Lifecycle::ResetAll();
    AudioSettings::Boot(AudioDriver::Offline);
    auto clip = AudioClip::Create("tone", Rate, 1, Rate);
    clip->SetData(ToneSamples(), 0);
    GameObject::Create("Listener")->AddComponent<AudioListener>();
    std::vector<AudioSource*> sources;
    for (int v = 0; v < voices; ++v) {
        auto* source = GameObject::Create("Voice")->AddComponent<AudioSource>();
        source->SetClip(clip);
        source->SetLoop(true);
        source->SetSpatialBlend(1.0f);
        // Turns Doppler off, so a voice's speed comes from SetPitch alone. The OpenAL side matches
        // this by leaving the source velocities at their default of zero.
        source->SetDopplerLevel(0.0f);
        source->SetMaxDistance(500.0f);
        source->transform().SetPosition(PositionOf(v, 0));
        source->Play();
        sources.push_back(source);
    }
    OfflineAudioDevice& device = *AudioSettings::offlineDevice();
    const auto start = Clock::now();
    for (int b = 0; b < BlocksPerRun; ++b) {
        for (int v = 0; v < voices; ++v) {
            sources[static_cast<std::size_t>(v)]->transform().SetPosition(PositionOf(v, b));
            sources[static_cast<std::size_t>(v)]->SetPitch(PitchOf(v, b));
        }
        // Cleared before each block, so the output of earlier blocks is not carried through the
        // run.
        device.ClearOutput();
        AudioSettings::RenderBlocks(1);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(device.output().data());
    // Undoes the setup in reverse, scene before audio. The pointers in sources are not used after
    // this.
    Lifecycle::ResetAll();
    AudioSettings::Shutdown();
    return seconds;
}

// Owns the device, context, buffer and sources for one run. The al calls act on the current
// context, which the constructor sets, so the object must be used on its own while it lives.
class OpenAlLoopback {
public:
    explicit OpenAlLoopback(int voices) {
        device = alcLoopbackOpenDeviceSOFT(nullptr);
        if (device == nullptr) {
            throw std::runtime_error("OpenAL Soft loopback device unavailable");
        }
        // Pairs of name and value, ended by a zero. HRTF is off to get a plain stereo mix, and the
        // source count asks for a margin: 512 voices request 528.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     Rate,
                                     ALC_MONO_SOURCES,
                                     voices + 16,
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE,
                                     0};
        context = alcCreateContext(device, attributes);
        alcMakeContextCurrent(context);
        // With reference distance and rolloff both 1, as set below, the gain is 1 / distance: 0.5
        // at 2 m and 0.025 at 40 m.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        const std::vector<float> tone = ToneSamples();
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, tone.data(), static_cast<ALsizei>(tone.size() * sizeof(float)),
                     Rate);
        // Looked up after the context is current, because the query needs one. A result of -1
        // leaves the sources on the default resampler.
        const ALint linear = LinearResampler();
        sources.resize(static_cast<std::size_t>(voices));
        alGenSources(voices, sources.data());
        for (int v = 0; v < voices; ++v) {
            const ALuint source = sources[static_cast<std::size_t>(v)];
            alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
            alSourcei(source, AL_LOOPING, AL_TRUE);
            alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
            alSourcef(source, AL_MAX_DISTANCE, 500.0f);
            alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
            if (linear >= 0) {
                alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, linear);
            }
            const Vector3 p = PositionOf(v, 0);
            alSource3f(source, AL_POSITION, p.x, p.y, -p.z); // OpenAL is right-handed
            alSourcePlay(source);
        }
    }
    // The order matters: a buffer cannot be deleted while a source uses it, the context is
    // released before it is destroyed, and the device closes last.
    ~OpenAlLoopback() {
        alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
        alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    // Moves and repitches the voices before each block, as RunOurs does, then renders that block
    // synchronously into a buffer of 2048 floats, two per frame. The buffer is reused, so each
    // block overwrites the last.
    double Run() {
        std::vector<float> out(static_cast<std::size_t>(Block * 2));
        const int voices = static_cast<int>(sources.size());
        const auto start = Clock::now();
        for (int b = 0; b < BlocksPerRun; ++b) {
            for (int v = 0; v < voices; ++v) {
                const ALuint source = sources[static_cast<std::size_t>(v)];
                const Vector3 p = PositionOf(v, b);
                alSource3f(source, AL_POSITION, p.x, p.y, -p.z);
                alSourcef(source, AL_PITCH, PitchOf(v, b));
            }
            alcRenderSamplesSOFT(device, out.data(), Block);
        }
        benchmark::DoNotOptimize(out.data());
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    // Returns the index of the first resampler whose name contains "Linear", the number
    // AL_SOURCE_RESAMPLER_SOFT expects, or -1 if there is none.
    static ALint LinearResampler() {
        const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
        for (ALint i = 0; i < count; ++i) {
            const ALchar* name = alGetStringiSOFT(AL_RESAMPLER_NAME_SOFT, i);
            if (name != nullptr && std::strstr(name, "Linear") != nullptr) {
                return i;
            }
        }
        return -1;
    }

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint buffer = 0;
    std::vector<ALuint> sources;
};

void BM_MixEngine_VoicesAgainstOpenAlSoft(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    double ours = 0.0;
    double theirs = 0.0;
    for (auto _ : state) {
        const double oursSeconds = RunOurs(voices);
        double theirsSeconds = 0.0;
        {
            // The inner scope closes the loopback device before the next iteration starts our
            // engine. Setup and teardown lie outside the time Run returns.
            OpenAlLoopback openal(voices);
            theirsSeconds = openal.Run();
        }
        // UseManualTime makes this the reported time, so OpenAL's share appears in the counters
        // alone.
        state.SetIterationTime(oursSeconds);
        ours += oursSeconds;
        theirs += theirsSeconds;
    }
    const double runs = static_cast<double>(state.iterations());
    // Seconds summed over the runs become milliseconds per block: 1.404 s over 3 runs of 468
    // blocks is 1 ms, a deadline share of about 0.047.
    const double oursMs = 1000.0 * ours / runs / BlocksPerRun;
    const double theirsMs = 1000.0 * theirs / runs / BlocksPerRun;
    state.counters["ours_ms_per_block"] = oursMs;
    state.counters["openal_ms_per_block"] = theirsMs;
    state.counters["ours_deadline_share"] = oursMs / DeadlineMs;
    state.counters["openal_deadline_share"] = theirsMs / DeadlineMs;
    state.counters["ratio"] = oursMs / theirsMs;
}
BENCHMARK(BM_MixEngine_VoicesAgainstOpenAlSoft)
    ->Arg(32)
    ->Arg(128)
    ->Arg(512)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
