#pragma once

#include <atomic>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Object.h"

namespace Engine {

namespace detail {
struct ClipData;
}

enum class AudioDataLoadState { Unloaded = 0, Loading = 1, Loaded = 2, Failed = 3 };

// A sound asset: its format is known from the start (read from the file's header), its samples are
// decoded on a worker thread on demand (LoadAudioData, or playing it) and can be dropped again
// (UnloadAudioData) while sources that play it keep theirs. Clips are shared assets: make them with
// Create or FromFile and hold them by shared_ptr; register them with Resources::RegisterAsset to find
// them by path. Main thread, except where noted.
class AudioClip : public Object, public std::enable_shared_from_this<AudioClip> {
public:
    // A clip made in code: `lengthSamples` frames of silence, loaded at once. Throws
    // ArgumentOutOfRangeException for a length below 1, channels outside 1..64 or a frequency outside
    // 1000..384000.
    [[nodiscard]] static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                                           int frequency);
    // A clip of a WAV, OGG or FLAC file. The header is read now; a file that is missing, damaged or of an
    // unsupported kind gives a clip in the Failed state and one error naming the file. With `preload` the
    // samples start loading at once.
    [[nodiscard]] static std::shared_ptr<AudioClip> FromFile(const std::string& path, bool preload = true);

    ~AudioClip() override;

    [[nodiscard]] float length() const;
    [[nodiscard]] int samples() const { return frameCount; } // frames per channel
    [[nodiscard]] int channels() const { return channelCount; }
    [[nodiscard]] int frequency() const { return sampleRate; }
    // Thread-safe.
    [[nodiscard]] AudioDataLoadState loadState() const { return state.load(std::memory_order_acquire); }
    [[nodiscard]] bool preloadAudioData() const { return preload; }
    [[nodiscard]] const std::string& path() const { return sourcePath; }

    // Starts decoding on a worker; the state reads Loading until the result arrives on the main thread
    // (at the start of a frame). True when loaded, loading or started; false for a Failed clip.
    bool LoadAudioData();
    // Drops this clip's samples; sources playing them keep them until they stop. A clip made in code has
    // no file to reload from and keeps its samples (false).
    bool UnloadAudioData();

    // Writes interleaved samples from frame `offsetSamples` on (wrapping around the end). Playing sources
    // keep the samples they started with. False (and a warning) when not loaded or `data` is not a whole
    // number of frames.
    bool SetData(std::span<const float> data, int offsetSamples);
    // Reads interleaved samples from frame `offsetSamples` on (wrapping); false when not loaded.
    bool GetData(std::span<float> data, int offsetSamples) const;

    // The decoded samples, null unless Loaded. Engine use: sources keep this while they play.
    [[nodiscard]] std::shared_ptr<const detail::ClipData> data() const { return pcm; }

private:
    AudioClip(std::string name, std::string path, int frames, int channels, int frequency);

    void Finish(std::shared_ptr<const detail::ClipData> decoded, const std::string& error);

    std::string sourcePath;
    int frameCount = 0;
    int channelCount = 1;
    int sampleRate = 48000;
    bool preload = true;
    int loadGeneration = 0; // a load finishing after an unload or a newer load is dropped
    std::atomic<AudioDataLoadState> state{AudioDataLoadState::Unloaded};
    std::shared_ptr<const detail::ClipData> pcm;
};

} // namespace Engine
