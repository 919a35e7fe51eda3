#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Engine::detail {

struct ClipData;

struct SoundFileInfo {
    std::int64_t frames = 0;
    int channels = 0;
    int frequency = 0;
};

// libsndfile behind two calls; both throw FormatException naming the file for a missing, damaged,
// truncated or unsupported file, and for one longer or wider than a clip may be. Any thread.
[[nodiscard]] SoundFileInfo ReadSoundFileInfo(const std::string& path);
[[nodiscard]] std::shared_ptr<const ClipData> DecodeSoundFile(const std::string& path);

} // namespace Engine::detail
