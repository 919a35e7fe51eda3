#pragma once

#include <span>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace Engine {

// The driver for tests and benchmarks: no thread, no clock of its own. Each RenderBlocks call mixes
// whole blocks on the caller's thread, advancing the DSP clock by as many frames, and keeps the output.
class OfflineAudioDevice final : public AudioDevice {
public:
    OfflineAudioDevice(const AudioDeviceFormat& format, AudioRenderFunction render, void* user);

    [[nodiscard]] AudioDriver driver() const override { return AudioDriver::Offline; }
    [[nodiscard]] AudioDeviceFormat format() const override { return deviceFormat; }
    void Start() override {}
    [[nodiscard]] bool lost() const override { return lostFlag; }

    // Mixes `blocks` blocks and appends them to output().
    void RenderBlocks(int blocks);
    // Mixes exactly out.size() / channels frames into `out` without keeping them; the size must be a
    // whole number of frames. Allocates nothing.
    void RenderInto(std::span<float> out) noexcept;

    // Everything RenderBlocks mixed since the last ClearOutput, interleaved.
    [[nodiscard]] const std::vector<float>& output() const { return captured; }
    void ClearOutput() { captured.clear(); }

    // Makes the device report itself lost, as an unplugged card would.
    void SimulateLoss() { lostFlag = true; }

private:
    AudioDeviceFormat deviceFormat;
    AudioRenderFunction render;
    void* user;
    std::vector<float> captured;
    bool lostFlag = false;
};

} // namespace Engine
