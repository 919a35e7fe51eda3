// Decodes arbitrary bytes as a sound file (WAV, OGG, FLAC, ...), as clip loading does: through a file,
// because that is how clips are read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "engine/audio/detail/ClipData.h"
#include "engine/audio/detail/SoundFile.h"
#include "engine/core/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const std::string path = "/tmp/kavi7-soundfile-fuzz-" + std::to_string(getpid());
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    try {
        const auto info = Engine::detail::ReadSoundFileInfo(path);
        const auto clip = Engine::detail::DecodeSoundFile(path);
        if (clip->samples.size() != static_cast<std::size_t>(clip->frames * clip->channels) || info.channels < 1) {
            __builtin_trap();
        }
    } catch (const Engine::FormatException&) {
    }
    std::remove(path.c_str());
    return 0;
}
