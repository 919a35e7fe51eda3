#include "engine/audio/detail/MixEngine.h"

#include <algorithm>
#include <cmath>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h> // the mixer's inner loop, four frames at a time
#endif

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

constexpr int FixedShift = 32;
constexpr double FixedOne = 4294967296.0;
constexpr float FractionScale = 1.0f / 16777216.0f; // 24 bits of the 32-bit fraction

// Resamples `run` frames of a mono or stereo clip, linearly, to stereo at frames [f, f + run) of `out`:
// added with the ramped gains (Accumulate) or stored as they are. Every frame read (index and index + 1)
// lies inside the clip; the caller makes sure of it. The hot loop of the mixer: locals and restrict keep
// the gains in registers.
// The fraction between two frames from the low 32 bits of a fixed-point position, kept to 24 bits so the
// scalar and the vector loops compute the very same value.
inline float FractionOf(std::int64_t position) noexcept {
    return static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(position) >> 8)) * FractionScale;
}

#if defined(__SSE2__)
// Four frames at a time of ResampleRun's accumulating case; returns how many frames it did (a multiple of
// four). The sample reads stay scalar (positions are arbitrary); the interpolation, gains and the
// read-modify-write of the bus are vector operations.
template <int InChannels>
int AccumulateRunVector(const float* __restrict samples, std::int64_t& at, std::int64_t step, int run,
                        float* __restrict o, float t, const float* start, const float* delta) noexcept {
    const __m128 scale = _mm_set1_ps(FractionScale);
    const __m128 startLeft = _mm_set1_ps(start[0]);
    const __m128 startRight = _mm_set1_ps(start[1]);
    const __m128 deltaLeft = _mm_set1_ps(delta[0]);
    const __m128 deltaRight = _mm_set1_ps(delta[1]);
    __m128 times = _mm_setr_ps(t, t + 1.0f, t + 2.0f, t + 3.0f);
    const __m128 four = _mm_set1_ps(4.0f);
    int k = 0;
    for (; k + 4 <= run; k += 4, o += 8) {
        const std::int64_t p0 = at;
        const std::int64_t p1 = at + step;
        const std::int64_t p2 = p1 + step;
        const std::int64_t p3 = p2 + step;
        at = p3 + step;
        const __m128i low = _mm_setr_epi32(static_cast<int>(static_cast<std::uint32_t>(p0) >> 8),
                                           static_cast<int>(static_cast<std::uint32_t>(p1) >> 8),
                                           static_cast<int>(static_cast<std::uint32_t>(p2) >> 8),
                                           static_cast<int>(static_cast<std::uint32_t>(p3) >> 8));
        const __m128 fraction = _mm_mul_ps(_mm_cvtepi32_ps(low), scale);
        const std::int64_t i0 = (p0 >> FixedShift) * InChannels;
        const std::int64_t i1 = (p1 >> FixedShift) * InChannels;
        const std::int64_t i2 = (p2 >> FixedShift) * InChannels;
        const std::int64_t i3 = (p3 >> FixedShift) * InChannels;
        __m128 left;
        __m128 right;
        if constexpr (InChannels == 1) {
            const __m128 a = _mm_setr_ps(samples[i0], samples[i1], samples[i2], samples[i3]);
            const __m128 b = _mm_setr_ps(samples[i0 + 1], samples[i1 + 1], samples[i2 + 1], samples[i3 + 1]);
            left = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), fraction));
            right = left;
        } else {
            const __m128 al = _mm_setr_ps(samples[i0], samples[i1], samples[i2], samples[i3]);
            const __m128 bl = _mm_setr_ps(samples[i0 + 2], samples[i1 + 2], samples[i2 + 2], samples[i3 + 2]);
            const __m128 ar = _mm_setr_ps(samples[i0 + 1], samples[i1 + 1], samples[i2 + 1], samples[i3 + 1]);
            const __m128 br = _mm_setr_ps(samples[i0 + 3], samples[i1 + 3], samples[i2 + 3], samples[i3 + 3]);
            left = _mm_add_ps(al, _mm_mul_ps(_mm_sub_ps(bl, al), fraction));
            right = _mm_add_ps(ar, _mm_mul_ps(_mm_sub_ps(br, ar), fraction));
        }
        left = _mm_mul_ps(left, _mm_add_ps(startLeft, _mm_mul_ps(deltaLeft, times)));
        right = _mm_mul_ps(right, _mm_add_ps(startRight, _mm_mul_ps(deltaRight, times)));
        _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_unpacklo_ps(left, right)));
        _mm_storeu_ps(o + 4, _mm_add_ps(_mm_loadu_ps(o + 4), _mm_unpackhi_ps(left, right)));
        times = _mm_add_ps(times, four);
    }
    return k;
}
#endif

// Resamples `run` frames of a mono or stereo clip, linearly, to stereo at frames [f, f + run) of `out`:
// added with the ramped gains (Accumulate) or stored as they are. Every frame read (index and index + 1)
// lies inside the clip; the caller makes sure of it. The hot loop of the mixer: locals and restrict keep
// the gains in registers.
template <int InChannels, bool Accumulate>
void ResampleRun(const float* __restrict samples, std::int64_t& position, std::int64_t step, int f, int run,
                 float* __restrict out, const float* start, const float* delta) noexcept {
    std::int64_t at = position;
    float* __restrict o = out + static_cast<std::ptrdiff_t>(f) * 2;
    float startLeft = 0.0f;
    float startRight = 0.0f;
    float deltaLeft = 0.0f;
    float deltaRight = 0.0f;
    int k = 0;
    if constexpr (Accumulate) {
        startLeft = start[0];
        startRight = start[1];
        deltaLeft = delta[0];
        deltaRight = delta[1];
#if defined(__SSE2__)
        k = AccumulateRunVector<InChannels>(samples, at, step, run, o, static_cast<float>(f + 1), start, delta);
        o += static_cast<std::ptrdiff_t>(k) * 2;
#endif
    }
    auto t = static_cast<float>(f + 1 + k);
    for (; k < run; ++k, o += 2, t += 1.0f) {
        const std::int64_t index = at >> FixedShift;
        const float fraction = FractionOf(at);
        at += step;
        float left;
        float right;
        if constexpr (InChannels == 1) {
            const float a = samples[index];
            left = a + (samples[index + 1] - a) * fraction;
            right = left;
        } else {
            const float* p = samples + index * 2;
            left = p[0] + (p[2] - p[0]) * fraction;
            right = p[1] + (p[3] - p[1]) * fraction;
        }
        if constexpr (Accumulate) {
            o[0] += left * (startLeft + deltaLeft * t);
            o[1] += right * (startRight + deltaRight * t);
        } else {
            o[0] = left;
            o[1] = right;
        }
    }
    position = at;
}

// One output frame of any channel layout at a fixed-point position inside the clip.
void ReadFrame(const ClipData& clip, std::int64_t position, bool loop, int n, float* o) noexcept {
    const int inChannels = clip.channels;
    const std::int64_t index = position >> FixedShift;
    const float fraction = FractionOf(position);
    std::int64_t next = index + 1;
    if (next >= clip.frames) {
        next = loop ? 0 : -1; // a looped clip blends its last frame into its first: no click at the seam
    }
    const float* a = clip.samples.data() + index * inChannels;
    const float* b = next >= 0 ? clip.samples.data() + next * inChannels : nullptr;
    const auto read = [&](int ch) {
        const float second = b != nullptr ? b[ch] : 0.0f;
        return a[ch] + (second - a[ch]) * fraction;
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
        // Surplus channels fold onto the outputs round-robin, averaged per output.
        const int per = (inChannels + n - 1) / n;
        for (int ch = 0; ch < n; ++ch) {
            o[ch] = 0.0f;
        }
        for (int ch = 0; ch < inChannels; ++ch) {
            o[ch % n] += read(ch) / static_cast<float>(per);
        }
    } else {
        for (int ch = 0; ch < n; ++ch) {
            o[ch] = ch < inChannels ? read(ch) : 0.0f;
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
    voice.state = VoiceState::Playing;

    const float* from = voice.hasGains ? voice.gains.data() : params.gains.data();
    Ramp ramp;
    for (int ch = 0; ch < outChannels; ++ch) {
        ramp.start[static_cast<std::size_t>(ch)] = from[ch];
        ramp.delta[static_cast<std::size_t>(ch)] =
            (params.gains[static_cast<std::size_t>(ch)] - from[ch]) / static_cast<float>(frames);
    }
    float* target = Target(params.group);
    if (params.filterCount == 0) {
        // No filter wants the voice on its own: resample straight into the bus.
        ended = Resample(voice, params, begin, end, &ramp, target) || ended;
    } else {
        std::fill_n(scratch.begin(), static_cast<std::size_t>(frames * outChannels), 0.0f);
        ended = Resample(voice, params, begin, end, nullptr, scratch.data()) || ended;
        for (int i = 0; i < params.filterCount && i < MaxFiltersPerVoice; ++i) {
            const std::uint16_t slot = params.filters[static_cast<std::size_t>(i)];
            if (slot < MaxFilterLinks) {
                // Sequentially consistent, like the main thread's clearing store and its look at the block
                // counter: either it sees this block running and waits, or this load sees the null.
                if (AudioFilter* filter = filterSlots[slot].load(std::memory_order_seq_cst)) {
                    filter->OnAudioFilterRead(scratch.data(), frames, outChannels);
                }
            }
        }
        AccumulateRamped(target, scratch.data(), frames, outChannels, from, params.gains.data());
    }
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

bool MixEngine::Resample(VoiceRuntime& voice, const VoiceParams& params, int begin, int end, const Ramp* ramp,
                         float* out) noexcept {
    const ClipData& clip = *voice.clip;
    const std::int64_t length = clip.frames;
    if (length <= 0) {
        return true;
    }
    const int inChannels = clip.channels;
    const float* samples = clip.samples.data();
    const bool loop = params.loop;
    const int n = outChannels;
    // Position and step in 32.32 fixed point: exact for whole steps, and the hot loop needs no double.
    const double stepFrames =
        static_cast<double>(params.pitch) * static_cast<double>(clip.frequency) / static_cast<double>(rate);
    const auto step = static_cast<std::int64_t>(std::llround(stepFrames * FixedOne));
    const std::int64_t limit = length << FixedShift;
    const std::int64_t lastSafe = (length - 1) << FixedShift; // below it, frame index + 1 still exists
    auto position = static_cast<std::int64_t>(voice.position * FixedOne);
    const bool fast = step > 0 && n == 2 && (inChannels == 1 || inChannels == 2);
    const bool silent = ramp != nullptr &&
                        std::all_of(ramp->start.begin(), ramp->start.begin() + n, [](float g) { return g == 0.0f; }) &&
                        std::all_of(ramp->delta.begin(), ramp->delta.begin() + n, [](float d) { return d == 0.0f; });

    int f = begin;
    while (f < end) {
        if (position >= limit || position < 0) {
            if (!loop) {
                voice.position = static_cast<double>(position) / FixedOne;
                return true;
            }
            position %= limit;
            if (position < 0) {
                position += limit;
            }
        }
        if (silent && step > 0) {
            // Inaudible (muted, or volume 0): keep time without touching samples.
            const std::int64_t room = (limit - position + step - 1) / step;
            const int run = static_cast<int>(std::min<std::int64_t>(room, end - f));
            position += step * run;
            f += run;
            continue;
        }
        int run = 0;
        if (fast && position < lastSafe) {
            run = static_cast<int>(std::min<std::int64_t>((lastSafe - position + step - 1) / step, end - f));
        }
        if (run > 0) {
            const float* start = ramp != nullptr ? ramp->start.data() : nullptr;
            const float* delta = ramp != nullptr ? ramp->delta.data() : nullptr;
            if (inChannels == 1) {
                ramp != nullptr ? ResampleRun<1, true>(samples, position, step, f, run, out, start, delta)
                                : ResampleRun<1, false>(samples, position, step, f, run, out, start, delta);
            } else {
                ramp != nullptr ? ResampleRun<2, true>(samples, position, step, f, run, out, start, delta)
                                : ResampleRun<2, false>(samples, position, step, f, run, out, start, delta);
            }
            f += run;
            continue;
        }
        // The last frame before the seam, and every frame of the unusual layouts.
        std::array<float, MaxOutputChannels> frame{};
        ReadFrame(clip, position, loop, n, frame.data());
        float* o = out + static_cast<std::ptrdiff_t>(f) * n;
        for (int ch = 0; ch < n; ++ch) {
            if (ramp != nullptr) {
                const auto c = static_cast<std::size_t>(ch);
                o[ch] += frame[c] * (ramp->start[c] + ramp->delta[c] * static_cast<float>(f + 1));
            } else {
                o[ch] = frame[static_cast<std::size_t>(ch)];
            }
        }
        position += step;
        ++f;
    }
    voice.position = static_cast<double>(position) / FixedOne;
    // A clip that ran out exactly at the end of the range is finished now, not a block later.
    return !loop && (position >= limit || position < 0);
}

} // namespace Engine::detail
