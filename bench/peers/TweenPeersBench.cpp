/*
 * Measures what it costs per frame to update ten thousand float tweens in TweenManager and in the
 * tweeny library. Two benchmarks time one side alone; the third runs both in the same loop, so
 * they meet the same machine conditions, and reports a ratio. The tweens hold references into a
 * vector owned by the benchmark, which therefore must not be resized and must outlive them.
 * TweenManager is shared by the benchmarks, so its tweens are cleared before each setup and again
 * at the end.
 */
#include <chrono>
#include <cstdint>
#include <tweeny/tweeny.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/tween/TweenManager.h"

namespace {

using namespace Engine;

constexpr int TweenCount = 10'000;
constexpr float FrameSeconds = 1.f / 60.f;
// The integer type matters: tweeny's step takes an integer as elapsed milliseconds but a float as
// a fraction of the whole tween.
constexpr std::int32_t FrameMilliseconds = 16;
// Long enough that no tween finishes while the benchmark runs.
constexpr float DurationSeconds = 100'000.f;

// Both sides tween a float per slot with OutQuad and write it through a callback.
void StartEngineTweens(std::vector<float>& values) {
    TweenManager::Clear();
    TweenManager::SetTweensCapacity(TweenCount, 0);
    for (float& slot : values) {
        TweenManager::To([&slot] { return slot; }, [&slot](float v) { slot = v; }, 1.f, DurationSeconds)
            .SetEase(Ease::OutQuad);
    }
    TweenManager::Update(UpdateType::Normal, 0.f, 0.f); // every tween reads its start value
}

std::vector<tweeny::tween<float>> StartTweenyTweens(std::vector<float>& values) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(values.size());
    for (float& slot : values) {
        // The duration comes to 100,000 s * 1000 = 100,000,000 ms, which a float holds exactly and
        // which fits in 32 bits.
        auto tween = tweeny::from(0.f)
                         .to(1.f)
                         .during(static_cast<std::uint32_t>(DurationSeconds * 1000.f))
                         .via(tweeny::easing::quadraticOut);
        tween.onStep([&slot](float v) {
            slot = v;
            // False keeps the callback registered; true would remove it after its first step.
            return false;
        });
        tweens.push_back(std::move(tween));
    }
    return tweens;
}

void StepTweeny(std::vector<tweeny::tween<float>>& tweens) {
    for (auto& tween : tweens) {
        tween.step(FrameMilliseconds);
    }
}

void BM_TweenManager_Update10kFloats(benchmark::State& state) {
    std::vector<float> values(TweenCount);
    StartEngineTweens(values);
    for (auto _ : state) {
        TweenManager::Update(UpdateType::Normal, FrameSeconds, FrameSeconds);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * TweenCount);
    // The setters refer to elements of values, so the tweens have to go before the vector does.
    TweenManager::Clear();
}
BENCHMARK(BM_TweenManager_Update10kFloats);

void BM_Tweeny_Step10kFloats(benchmark::State& state) {
    std::vector<float> values(TweenCount);
    auto tweens = StartTweenyTweens(values);
    for (auto _ : state) {
        StepTweeny(tweens);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * TweenCount);
}
BENCHMARK(BM_Tweeny_Step10kFloats);

// Steps both sets alternately each frame and reports their times and the ratio engine / tweeny
// (below 1 means our manager is faster).
void BM_TweenManager_VersusTweeny(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    std::vector<float> engineValues(TweenCount);
    std::vector<float> tweenyValues(TweenCount);
    StartEngineTweens(engineValues);
    auto tweens = StartTweenyTweens(tweenyValues);
    Clock::duration engineTime{};
    Clock::duration tweenyTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        TweenManager::Update(UpdateType::Normal, FrameSeconds, FrameSeconds);
        // One timestamp ends the engine's span and starts tweeny's, so no time falls between the
        // two.
        const auto middle = Clock::now();
        StepTweeny(tweens);
        const auto end = Clock::now();
        engineTime += middle - start;
        tweenyTime += end - middle;
        benchmark::DoNotOptimize(engineValues.data());
        benchmark::DoNotOptimize(tweenyValues.data());
    }
    const double frames = static_cast<double>(state.iterations());
    const double engineNs = std::chrono::duration<double, std::nano>(engineTime).count() / frames;
    const double tweenyNs = std::chrono::duration<double, std::nano>(tweenyTime).count() / frames;
    state.counters["engine_ns_per_frame"] = engineNs;
    state.counters["tweeny_ns_per_frame"] = tweenyNs;
    // For example, 200,000 ns against 250,000 ns gives 0.8. A tweeny time of zero reports 0
    // instead of dividing by it.
    state.counters["engine_over_tweeny"] = tweenyNs > 0.0 ? engineNs / tweenyNs : 0.0;
    TweenManager::Clear();
}
BENCHMARK(BM_TweenManager_VersusTweeny);

} // namespace
