#include "engine/audio/detail/SoundFile.h"

#include <algorithm>
#include <string>

#include <sndfile.h>

#include "engine/audio/detail/ClipData.h"
#include "engine/core/Exceptions.h"

namespace Engine::detail {

namespace {

// One hour of 48 kHz stereo: well past any sound the game ships, far below what would exhaust memory.
constexpr std::int64_t MaxSamples = 48000LL * 3600 * 2;
constexpr int MaxChannels = 64;

class SoundFile {
public:
    explicit SoundFile(const std::string& path) : path(path) {
        handle = sf_open(path.c_str(), SFM_READ, &info);
        if (handle == nullptr) {
            throw FormatException("Cannot read sound file " + path + ": " + sf_strerror(nullptr));
        }
        if (info.channels < 1 || info.channels > MaxChannels || info.samplerate < 1000 || info.samplerate > 384000 ||
            info.frames < 1) {
            sf_close(handle);
            throw FormatException("Sound file " + path + " has an unusable format (" + std::to_string(info.channels) +
                                  " channels, " + std::to_string(info.samplerate) + " Hz, " +
                                  std::to_string(info.frames) + " frames)");
        }
        if (DataChunkCutShort()) {
            sf_close(handle);
            throw FormatException("Sound file " + path + " is truncated: its data ends before its header says");
        }
        if (info.frames > MaxSamples / info.channels) {
            sf_close(handle);
            throw FormatException("Sound file " + path + " is too long for a clip (" + std::to_string(info.frames) +
                                  " frames)");
        }
    }
    ~SoundFile() {
        if (handle != nullptr) {
            sf_close(handle);
        }
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    [[nodiscard]] SoundFileInfo Info() const { return {info.frames, info.channels, info.samplerate}; }

    [[nodiscard]] std::shared_ptr<const ClipData> Decode() {
        auto data = std::make_shared<ClipData>();
        data->channels = info.channels;
        data->frequency = info.samplerate;
        data->frames = info.frames;
        data->samples.resize(static_cast<std::size_t>(info.frames * info.channels));
        const sf_count_t read = sf_readf_float(handle, data->samples.data(), info.frames);
        // A file cut short (or damaged past its header) yields fewer frames than it promised.
        if (read != info.frames || sf_error(handle) != SF_ERR_NO_ERROR) {
            throw FormatException("Sound file " + path + " is truncated or damaged: read " + std::to_string(read) +
                                  " of " + std::to_string(info.frames) + " frames");
        }
        return data;
    }

private:
    // libsndfile plays a cut WAV or AIFF file as far as it goes and only notes the short data chunk in
    // its log ("data : 19200 (should be 9578)"). A cut file is a broken download or copy: refuse it.
    [[nodiscard]] bool DataChunkCutShort() {
        std::string log(4096, '\0');
        const int length = sf_command(handle, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
        log.resize(static_cast<std::size_t>(std::max(length, 0)));
        for (std::size_t at = log.find("data :"); at != std::string::npos; at = log.find("data :", at + 1)) {
            const std::size_t end = log.find('\n', at);
            if (log.substr(at, end - at).find("should be") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::string path;
    SF_INFO info{};
    SNDFILE* handle = nullptr;
};

} // namespace

SoundFileInfo ReadSoundFileInfo(const std::string& path) {
    return SoundFile(path).Info();
}

std::shared_ptr<const ClipData> DecodeSoundFile(const std::string& path) {
    return SoundFile(path).Decode();
}

} // namespace Engine::detail
