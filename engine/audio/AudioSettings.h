#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/Event.h"

namespace Engine {

class OfflineAudioDevice;

// Output layouts, with the platform's codes.
enum class AudioSpeakerMode {
    Raw = 0,
    Mono = 1,
    Stereo = 2,
    Quad = 3,
    Surround = 4,
    Mode5point1 = 5,
    Mode7point1 = 6,
    Prologic = 7,
};

// Output channels for a speaker mode (Raw and Prologic mix in stereo).
[[nodiscard]] int ChannelsOf(AudioSpeakerMode mode);

struct AudioConfiguration {
    AudioSpeakerMode speakerMode = AudioSpeakerMode::Stereo;
    int dspBufferSize = 1024; // frames per mixed block
    int sampleRate = 48000;
    int numRealVoices = 32;
    int numVirtualVoices = 512;
};

// The engine's audio output: which driver mixes, at what format, and the DSP clock. Main thread, except
// dspTime, which any thread may read.
class AudioSettings {
public:
    // Opens the output and starts mixing; hooks the audio layer into the frame loop (device events before
    // the updates, source parameters after the late updates) and into Application's focus events. A
    // second Boot first shuts the running one down. Device falls back to the dummy output with one
    // warning when there is no sound card.
    static void Boot(AudioDriver driver, const AudioConfiguration& configuration = {});
    // Stops mixing, closes the output and drops the hooks. Sources keep their settings and stop.
    static void Shutdown();
    [[nodiscard]] static bool isBooted();
    [[nodiscard]] static AudioDriver driver();

    // Seconds of audio mixed since Boot: frames / rate, advanced once per block, never going back (also
    // across Reset). Any thread may read it, except while Boot, Reset or Shutdown run. 0 before Boot.
    [[nodiscard]] static double dspTime();
    [[nodiscard]] static int outputSampleRate();
    [[nodiscard]] static AudioSpeakerMode speakerMode();
    static void GetDSPBufferSize(int& bufferLength, int& numBuffers);
    [[nodiscard]] static AudioConfiguration GetConfiguration();
    // Reopens the output with `configuration` and stops every source; raises OnAudioConfigurationChanged
    // (false) at the start of the next frame. False (and nothing changes) for a configuration the mixer
    // cannot run: a rate outside 8000..192000 or a buffer outside 16..8192 frames.
    static bool Reset(const AudioConfiguration& configuration);

    // Raised on the main thread at the start of a frame, before any Update: with true after the output
    // device was lost and reopened (every source stopped), with false after Reset.
    [[nodiscard]] static Event<bool>& OnAudioConfigurationChanged();

    // The offline driver's device, null for the others. Tests and benchmarks render through it.
    [[nodiscard]] static OfflineAudioDevice* offlineDevice();
    // Offline driver: hands the sources' current parameters to the mixer (what the end of a frame does)
    // and mixes `blocks` blocks into offlineDevice()->output(). Throws InvalidOperationException for the
    // other drivers.
    static void RenderBlocks(int blocks);
};

} // namespace Engine
