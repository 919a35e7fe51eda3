/*
 * Runs the render function synchronously on the caller's thread, either appending whole blocks to
 * a growing capture or filling a buffer the caller owns.
 */
#include "engine/audio/offline/OfflineAudioDevice.h"

namespace Engine {

OfflineAudioDevice::OfflineAudioDevice(const AudioDeviceFormat& format, AudioRenderFunction render, void* user)
    : deviceFormat(format), render(render), user(user) {}

void OfflineAudioDevice::RenderBlocks(int blocks) {
    if (blocks <= 0) {
        return;
    }
    const std::size_t block = static_cast<std::size_t>(deviceFormat.blockFrames * deviceFormat.channels);
    const std::size_t start = captured.size();
    // Growing once before the loop avoids a reallocation between blocks; two blocks of 512 stereo
    // frames add 2048 floats, the second block beginning at start + 1024.
    captured.resize(start + block * static_cast<std::size_t>(blocks));
    for (int i = 0; i < blocks; ++i) {
        render(user, captured.data() + start + block * static_cast<std::size_t>(i), deviceFormat.blockFrames);
    }
}

void OfflineAudioDevice::RenderInto(std::span<float> out) noexcept {
    const int frames = static_cast<int>(out.size()) / deviceFormat.channels;
    if (frames > 0) {
        render(user, out.data(), frames);
    }
}

} // namespace Engine
