#pragma once

#include <cstdint>
#include <vector>

namespace Engine::detail {

// Decoded PCM of a clip: interleaved float samples in [-1, 1]. Immutable once made and shared by
// shared_ptr between the clip and every source playing it, so unloading a clip never pulls the samples
// from under a playing source. The audio thread reads it through a raw pointer that the main thread keeps
// alive until the mixer has let go of it.
struct ClipData {
    std::vector<float> samples;
    int channels = 1;
    int frequency = 48000;
    std::int64_t frames = 0;
};

} // namespace Engine::detail
