/*
 * Creates clips from code or from a file and moves their samples in and out of memory. A load runs
 * in two steps: a worker decodes the file without touching the clip, then a task posted to the
 * main thread hands the result to Finish, which publishes it. A generation number, raised by each
 * load and unload, lets that task recognise a result nobody waits for any more. Sample blocks are
 * shared and replaced whole, so a holder of an older block is not disturbed by SetData or an
 * unload.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/detail/ClipData.h"
#include "engine/audio/detail/SoundFile.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/WorkerPool.h"

namespace Engine {

AudioClip::AudioClip(std::string name, std::string path, int frames, int channels, int frequency)
    : Object(std::move(name)), sourcePath(std::move(path)), frameCount(frames), channelCount(channels),
      sampleRate(frequency) {}

AudioClip::~AudioClip() {
    MarkDestroyed();
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    if (lengthSamples < 1) {
        throw ArgumentOutOfRangeException("AudioClip length " + std::to_string(lengthSamples) +
                                          " must be at least 1 frame");
    }
    if (channels < 1 || channels > 64) {
        throw ArgumentOutOfRangeException("AudioClip channels " + std::to_string(channels) + " must be 1..64");
    }
    if (frequency < 1000 || frequency > 384000) {
        throw ArgumentOutOfRangeException("AudioClip frequency " + std::to_string(frequency) +
                                          " must be 1000..384000 Hz");
    }
    // The constructor is private, which rules out make_shared. The empty path marks the clip as
    // having no file.
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), {}, lengthSamples, channels, frequency));
    auto data = std::make_shared<detail::ClipData>();
    data->channels = channels;
    data->frequency = frequency;
    data->frames = lengthSamples;
    // Both factors are widened before the multiplication: 100,000,000 frames of 64 channels are
    // 6,400,000,000 samples, more than a 32-bit int holds.
    data->samples.assign(static_cast<std::size_t>(lengthSamples) * static_cast<std::size_t>(channels), 0.0f);
    clip->pcm = std::move(data);
    clip->state.store(AudioDataLoadState::Loaded);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& path, bool preload) {
    // The clip is named after the file without folder or extension: sounds/hit.wav gives hit.
    const std::string name = std::filesystem::path(path).stem().string();
    try {
        const detail::SoundFileInfo info = detail::ReadSoundFileInfo(path);
        std::shared_ptr<AudioClip> clip(
            new AudioClip(name, path, static_cast<int>(info.frames), info.channels, info.frequency));
        clip->preload = preload;
        if (preload) {
            clip->LoadAudioData();
        }
        return clip;
    } catch (const FormatException& error) {
        // Zero frames at a nonzero rate keep length() valid for a failed clip: 0 / 48000 is 0
        // seconds.
        std::shared_ptr<AudioClip> clip(new AudioClip(name, path, 0, 1, 48000));
        clip->preload = preload;
        clip->state.store(AudioDataLoadState::Failed);
        Debug::LogError(error.what(), clip.get());
        return clip;
    }
}

float AudioClip::length() const {
    return static_cast<float>(static_cast<double>(frameCount) / static_cast<double>(sampleRate));
}

bool AudioClip::LoadAudioData() {
    switch (loadState()) {
    case AudioDataLoadState::Loaded:
    case AudioDataLoadState::Loading:
        return true;
    // Failed is final here: neither another load nor an unload leaves that state.
    case AudioDataLoadState::Failed:
        return false;
    case AudioDataLoadState::Unloaded:
        break;
    }
    // Set before the work is queued, so a second call made meanwhile returns early and does not
    // decode the file twice.
    state.store(AudioDataLoadState::Loading);
    const int generation = ++loadGeneration;
    // A weak reference, so a pending load does not keep alive a clip that everyone else has
    // released.
    std::weak_ptr<AudioClip> self = weak_from_this();
    WorkerPool::Enqueue([self, generation, path = sourcePath] {
        std::shared_ptr<const detail::ClipData> decoded;
        std::string error;
        // The exception is turned into text here because it has to cross to the main thread; a
        // null decoded then stands for failure.
        try {
            decoded = detail::DecodeSoundFile(path);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        MainThread::Post([self, generation, decoded = std::move(decoded), error = std::move(error)]() mutable {
            // Load takes generation 1 and an unload raises it to 2, so the result carrying 1 is
            // dropped, even if a newer load has since taken 3.
            if (std::shared_ptr<AudioClip> clip = self.lock(); clip && clip->loadGeneration == generation) {
                clip->Finish(std::move(decoded), error);
            }
        });
    });
    return true;
}

void AudioClip::Finish(std::shared_ptr<const detail::ClipData> decoded, const std::string& error) {
    if (!decoded) {
        state.store(AudioDataLoadState::Failed);
        Debug::LogError(error, this);
        return;
    }
    // The header and the samples come from the same file, but it may have changed in between.
    frameCount = static_cast<int>(decoded->frames);
    channelCount = decoded->channels;
    sampleRate = decoded->frequency;
    pcm = std::move(decoded);
    // The state goes last, so whoever reads Loaded also finds the new format and samples in place.
    state.store(AudioDataLoadState::Loaded);
}

bool AudioClip::UnloadAudioData() {
    if (sourcePath.empty()) {
        return false;
    }
    ++loadGeneration; // a decode still running is dropped when it arrives
    pcm.reset();
    if (loadState() != AudioDataLoadState::Failed) {
        state.store(AudioDataLoadState::Unloaded);
    }
    return true;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    if (!pcm || data.size() % static_cast<std::size_t>(channelCount) != 0) {
        Debug::LogWarning("AudioClip.SetData needs a loaded clip and whole frames of " + std::to_string(channelCount) +
                              " channels",
                          this);
        return false;
    }
    // Copy on write: sources playing the old samples keep them.
    auto copy = std::make_shared<detail::ClipData>(*pcm);
    const std::size_t total = copy->samples.size();
    // The double modulo turns negative offsets into frames counted from the end: with 100 stereo
    // frames, -1 becomes (-1 + 100) % 100 = 99, so start is sample 198.
    const std::size_t start =
        static_cast<std::size_t>(((offsetSamples % frameCount) + frameCount) % frameCount) * channelCount;
    for (std::size_t i = 0; i < data.size(); ++i) {
        // With 8 samples in total and start at 6, four values land in 6, 7, 0 and 1. Data longer
        // than the clip overwrites what it wrote first.
        copy->samples[(start + i) % total] = data[i];
    }
    pcm = std::move(copy);
    return true;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
    // The frame check also keeps the modulo below from dividing by zero when a clip has no frames.
    if (!pcm || frameCount <= 0) {
        return false;
    }
    const std::size_t total = pcm->samples.size();
    const std::size_t start =
        static_cast<std::size_t>(((offsetSamples % frameCount) + frameCount) % frameCount) * channelCount;
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = pcm->samples[(start + i) % total];
    }
    return true;
}

} // namespace Engine
