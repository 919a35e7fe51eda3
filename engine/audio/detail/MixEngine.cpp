#include "engine/audio/detail/MixEngine.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/audio/AudioFilter.h"
#include "engine/audio/detail/ClipData.h"
#include "engine/audio/detail/SfxReverb.h"

namespace Engine::detail {

namespace {

// Adds `source` into `target` with a gain per channel going linearly from `from` to `to` over the block.
void AccumulateRamped(float* target, const float* source, int frames, int channels, const float* from,
                      const float* to) noexcept {
    const float step = 1.0f / static_cast<float>(frames);
    for (int ch = 0; ch < channels; ++ch) {
        const float start = from[ch];
        const float delta = (to[ch] - start) * step;
        if (start == 0.0f && delta == 0.0f) {
            continue;
        }
        for (int f = 0; f < frames; ++f) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(f) * channels + ch;
            target[at] += source[at] * (start + delta * static_cast<float>(f + 1));
        }
    }
}

void ScaleRamped(float* data, int frames, int channels, float from, float to) noexcept {
    if (from == 1.0f && to == 1.0f) {
        return;
    }
    const float delta = (to - from) / static_cast<float>(frames);
    for (int f = 0; f < frames; ++f) {
        const float gain = from + delta * static_cast<float>(f + 1);
        for (int ch = 0; ch < channels; ++ch) {
            data[static_cast<std::ptrdiff_t>(f) * channels + ch] *= gain;
        }
    }
}

} // namespace

MixEngine::MixEngine() {
    Configure(48000, 2, 1024);
}

void MixEngine::Configure(int sampleRate, int channelCount, int frames) {
    rate = std::max(sampleRate, 1);
    outChannels = std::clamp(channelCount, 1, MaxOutputChannels);
    blockCapacity = std::clamp(frames, 16, MaxBlockFrames);
    const auto block = static_cast<std::size_t>(blockCapacity * outChannels);
    scratch.assign(block, 0.0f);
    master.assign(block, 0.0f);
    groupBuffers.assign(block * MaxGroups, 0.0f);
    for (std::size_t i = 0; i < voices.size(); ++i) {
        voices[i] = VoiceRuntime{};
        feedback[i].position.store(0.0);
    }
    groups.fill(GroupRuntime{});
    hasMasterGain = false;
}

void MixEngine::DropCommands(std::size_t unsent) noexcept {
    std::uint64_t dropped = unsent;
    Command command;
    while (commands.TryPop(command)) {
        ++dropped;
    }
    commandAck.fetch_add(dropped, std::memory_order_acq_rel);
}

double MixEngine::VoicePosition(int voice) const noexcept {
    return feedback[static_cast<std::size_t>(voice)].position.load(std::memory_order_acquire);
}

std::uint32_t MixEngine::EndedSequence(int voice) const noexcept {
    return feedback[static_cast<std::size_t>(voice)].ended.load(std::memory_order_acquire);
}

std::uint32_t MixEngine::StartedSequence(int voice) const noexcept {
    return feedback[static_cast<std::size_t>(voice)].started.load(std::memory_order_acquire);
}

void MixEngine::WaitForBlockEnd() const noexcept {
    const std::uint64_t seen = callbackSequence.load(std::memory_order_seq_cst);
    if ((seen & 1U) == 0) {
        return;
    }
    while (callbackSequence.load(std::memory_order_seq_cst) == seen) {
        std::this_thread::yield();
    }
}

void MixEngine::Apply(const Command& command) noexcept {
    if (command.type == CommandType::AttachReverb || command.type == CommandType::ClearReverb) {
        if (command.group >= 0 && command.group < MaxGroups) {
            GroupRuntime& group = groups[static_cast<std::size_t>(command.group)];
            if (command.type == CommandType::AttachReverb) {
                group.reverb = command.reverb;
            } else if (group.reverb != nullptr) {
                group.reverb->Clear();
            }
        }
        return;
    }
    if (command.voice < 0 || command.voice >= MaxVoices) {
        return;
    }
    VoiceRuntime& voice = voices[static_cast<std::size_t>(command.voice)];
    VoiceFeedback& report = feedback[static_cast<std::size_t>(command.voice)];
    switch (command.type) {
    case CommandType::Play:
        voice.clip = command.clip;
        voice.position = command.position;
        voice.start = command.sample < 0 ? frameClock.load(std::memory_order_relaxed) : command.sample;
        voice.end = INT64_MAX;
        voice.sequence = command.playSequence;
        voice.state = voice.clip != nullptr ? VoiceState::Waiting : VoiceState::Idle;
        voice.paused = false;
        voice.hasGains = false;
        report.position.store(command.position, std::memory_order_release);
        if (voice.clip == nullptr) {
            report.ended.store(voice.sequence, std::memory_order_release);
        }
        break;
    case CommandType::Stop:
        voice = VoiceRuntime{};
        report.position.store(0.0, std::memory_order_release);
        break;
    case CommandType::Pause:
        voice.paused = true;
        break;
    case CommandType::UnPause:
        voice.paused = false;
        break;
    case CommandType::Seek:
        voice.position = command.position;
        report.position.store(command.position, std::memory_order_release);
        break;
    case CommandType::SetStart:
        if (voice.state == VoiceState::Waiting) {
            voice.start = command.sample;
        }
        break;
    case CommandType::SetEnd:
        voice.end = command.sample;
        break;
    case CommandType::AttachReverb:
    case CommandType::ClearReverb:
        break;
    }
}

void MixEngine::Render(float* out, int frames) noexcept {
    callbackSequence.fetch_add(1, std::memory_order_seq_cst);
    while (frames > 0) {
        const int chunk = std::min(frames, blockCapacity);
        RenderChunk(out, chunk);
        out += static_cast<std::ptrdiff_t>(chunk) * outChannels;
        frames -= chunk;
    }
    callbackSequence.fetch_add(1, std::memory_order_seq_cst);
}

void MixEngine::RenderChunk(float* out, int frames) noexcept {
    // Commands first, then the snapshot: the main thread publishes a frame's snapshot before it queues
    // that frame's commands, so a voice never starts with parameters older than its Play.
    std::uint64_t taken = 0;
    Command command;
    while (commands.TryPop(command)) {
        Apply(command);
        ++taken;
    }
    if (taken > 0) {
        commandAck.fetch_add(taken, std::memory_order_acq_rel);
    }
    const MixSnapshot& snapshot = snapshots.Read();
    snapshotAck.store(snapshot.sequence, std::memory_order_release);

    const auto used = static_cast<std::size_t>(frames * outChannels);
    std::fill_n(master.begin(), used, 0.0f);
    groupLive.fill(false);
    for (int i = 0; i < snapshot.groupCount; ++i) {
        const int slot = snapshot.groupOrder[static_cast<std::size_t>(i)];
        groupLive[static_cast<std::size_t>(slot)] = true;
        std::fill_n(groupBuffers.begin() + static_cast<std::ptrdiff_t>(slot) * blockCapacity * outChannels, used, 0.0f);
    }

    const std::int64_t blockStart = frameClock.load(std::memory_order_relaxed);
    for (int i = 0; i < MaxVoices; ++i) {
        if (voices[static_cast<std::size_t>(i)].state != VoiceState::Idle) {
            MixVoice(i, snapshot.voices[static_cast<std::size_t>(i)], snapshot, blockStart, frames);
        }
    }
    MixGroups(snapshot, frames);

    const float masterTarget = snapshot.masterGain;
    ScaleRamped(master.data(), frames, outChannels, hasMasterGain ? masterGain : masterTarget, masterTarget);
    masterGain = masterTarget;
    hasMasterGain = true;
    std::copy_n(master.begin(), used, out);
    frameClock.store(blockStart + frames, std::memory_order_release);
}

float* MixEngine::Target(int group) noexcept {
    if (group >= 0 && group < MaxGroups && groupLive[static_cast<std::size_t>(group)]) {
        return groupBuffers.data() + static_cast<std::ptrdiff_t>(group) * blockCapacity * outChannels;
    }
    return master.data();
}

void MixEngine::MixVoice(int index, const VoiceParams& params, const MixSnapshot&, std::int64_t blockStart,
                         int frames) noexcept {
    VoiceRuntime& voice = voices[static_cast<std::size_t>(index)];
    VoiceFeedback& report = feedback[static_cast<std::size_t>(index)];
    if (voice.paused) {
        return;
    }
    const std::int64_t blockEnd = blockStart + frames;
    int begin = 0;
    if (voice.state == VoiceState::Waiting) {
        if (voice.start >= blockEnd && voice.end > blockStart) {
            return;
        }
        begin = voice.start > blockStart ? static_cast<int>(voice.start - blockStart) : 0;
    }
    int end = frames;
    bool ended = false;
    if (voice.end < blockEnd) {
        end = static_cast<int>(std::max<std::int64_t>(voice.end - blockStart, 0));
        ended = true;
    }
    if (begin >= end) {
        // The scheduled end came before (or with) the scheduled start: it never sounds.
        const std::uint32_t sequence = voice.sequence;
        voice = VoiceRuntime{};
        report.position.store(0.0, std::memory_order_release);
        report.ended.store(sequence, std::memory_order_release);
        return;
    }
    if (voice.state == VoiceState::Waiting) {
        voice.state = VoiceState::Playing;
        report.started.store(voice.sequence, std::memory_order_release);
    }

    const auto used = static_cast<std::size_t>(frames * outChannels);
    std::fill_n(scratch.begin(), used, 0.0f);
    ended = Resample(voice, params, begin, end) || ended;

    for (int i = 0; i < params.filterCount && i < MaxFiltersPerVoice; ++i) {
        const std::uint16_t slot = params.filters[static_cast<std::size_t>(i)];
        if (slot < MaxFilterLinks) {
            if (AudioFilter* filter = filterSlots[slot].load(std::memory_order_acquire)) {
                filter->OnAudioFilterRead(scratch.data(), frames, outChannels);
            }
        }
    }

    const float* from = voice.hasGains ? voice.gains.data() : params.gains.data();
    AccumulateRamped(Target(params.group), scratch.data(), frames, outChannels, from, params.gains.data());
    voice.gains = params.gains;
    voice.hasGains = true;

    if (ended) {
        const std::uint32_t sequence = voice.sequence;
        voice = VoiceRuntime{};
        report.position.store(0.0, std::memory_order_release);
        report.ended.store(sequence, std::memory_order_release);
    } else {
        report.position.store(voice.position, std::memory_order_release);
    }
}

void MixEngine::MixGroups(const MixSnapshot& snapshot, int frames) noexcept {
    const auto used = static_cast<std::size_t>(frames * outChannels);
    for (int i = 0; i < snapshot.groupCount; ++i) {
        const int slot = snapshot.groupOrder[static_cast<std::size_t>(i)];
        const GroupParams& params = snapshot.groups[static_cast<std::size_t>(slot)];
        GroupRuntime& group = groups[static_cast<std::size_t>(slot)];
        float* buffer = groupBuffers.data() + static_cast<std::ptrdiff_t>(slot) * blockCapacity * outChannels;
        ScaleRamped(buffer, frames, outChannels, group.hasGain ? group.gain : params.gain, params.gain);
        group.gain = params.gain;
        group.hasGain = true;
        // The fader comes first in a group's chain, then its effect.
        if (group.reverb != nullptr && params.reverbActive) {
            group.reverb->Process(buffer, frames, outChannels, params.reverb);
        }
        // A parent slot always comes later in the order, so its bus still collects.
        float* target = params.parent != slot ? Target(params.parent) : master.data();
        for (std::size_t k = 0; k < used; ++k) {
            target[k] += buffer[k];
        }
    }
}

bool MixEngine::Resample(VoiceRuntime& voice, const VoiceParams& params, int begin, int end) noexcept {
    const ClipData& clip = *voice.clip;
    const std::int64_t length = clip.frames;
    const int inChannels = clip.channels;
    const float* samples = clip.samples.data();
    const double step =
        static_cast<double>(params.pitch) * static_cast<double>(clip.frequency) / static_cast<double>(rate);
    const bool loop = params.loop;
    const double span = static_cast<double>(length);
    double position = voice.position;
    float* out = scratch.data();
    const int n = outChannels;

    for (int f = begin; f < end; ++f) {
        if (position >= span || position < 0.0) {
            if (!loop || length == 0) {
                voice.position = position;
                return true;
            }
            position = std::fmod(position, span);
            if (position < 0.0) {
                position += span;
            }
        }
        const auto index = static_cast<std::int64_t>(position);
        const auto fraction = static_cast<float>(position - static_cast<double>(index));
        std::int64_t next = index + 1;
        if (next >= length) {
            next = loop ? 0 : -1; // a looped clip blends its last sample into its first: no click at the seam
        }
        const float* a = samples + index * inChannels;
        const float* b = next >= 0 ? samples + next * inChannels : nullptr;
        float* o = out + static_cast<std::ptrdiff_t>(f) * n;
        const auto read = [&](int ch) {
            const float first = a[ch];
            const float second = b != nullptr ? b[ch] : 0.0f;
            return first + (second - first) * fraction;
        };
        if (inChannels == n) {
            for (int ch = 0; ch < n; ++ch) {
                o[ch] = read(ch);
            }
        } else if (inChannels == 1) {
            const float value = read(0);
            for (int ch = 0; ch < n; ++ch) {
                o[ch] = value;
            }
        } else if (n == 1) {
            float sum = 0.0f;
            for (int ch = 0; ch < inChannels; ++ch) {
                sum += read(ch);
            }
            o[0] = sum / static_cast<float>(inChannels);
        } else if (inChannels > n) {
            // Fold surplus channels onto the outputs round-robin, averaged per output.
            const int per = (inChannels + n - 1) / n;
            for (int ch = 0; ch < inChannels; ++ch) {
                o[ch % n] += read(ch) / static_cast<float>(per);
            }
        } else {
            for (int ch = 0; ch < inChannels; ++ch) {
                o[ch] = read(ch);
            }
        }
        position += step;
    }
    voice.position = position;
    // A clip that ran out exactly at the end of the range is finished now, not a block later.
    return !loop && (position >= span || position < 0.0);
}

} // namespace Engine::detail
