#pragma once

#include <memory>

namespace Engine {

// Where the mix goes.
enum class AudioDriver {
    Device,  // the sound card through SDL (falls back to Dummy without one)
    Dummy,   // SDL's dummy device: mixed in real time and thrown away
    Offline, // nothing runs by itself; RenderBlocks mixes on the caller's thread (tests, benchmarks)
};

struct AudioDeviceFormat {
    int sampleRate = 48000;
    int channels = 2;
    int blockFrames = 1024;
};

// Mixes `frames` interleaved frames into `out`. Called on the device's thread. Must not throw.
using AudioRenderFunction = void (*)(void* user, float* out, int frames) noexcept;

// An open output. The device pulls blocks from the render function from Start until it is destroyed.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    [[nodiscard]] virtual AudioDriver driver() const = 0;
    // The format the device actually runs at (the mixer is configured to it).
    [[nodiscard]] virtual AudioDeviceFormat format() const = 0;
    virtual void Start() = 0;
    // Main thread: true once the device stopped for good (unplugged, server gone). The owner reopens it.
    [[nodiscard]] virtual bool lost() const = 0;
};

// Opens an output for `driver`. Device falls back to Dummy, with one warning, when there is no sound card
// or it cannot be opened. Throws InvalidOperationException when even the dummy device fails.
[[nodiscard]] std::unique_ptr<AudioDevice> OpenAudioDevice(AudioDriver driver, const AudioDeviceFormat& format,
                                                           AudioRenderFunction render, void* user);

} // namespace Engine
