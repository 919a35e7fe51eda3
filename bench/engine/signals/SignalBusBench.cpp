/*
 * Times one Fire on a bus with 1, 16 or 256 subscribers, whose handlers add the signal's value to
 * one shared sum.
 */
#include <benchmark/benchmark.h>

#include "engine/signals/SignalBus.h"

namespace Engine {
namespace {

struct Moved {
    float x = 0;
};

void BM_SignalBus_FireToSubscribers(benchmark::State& state) {
    SignalBus bus;
    bus.DeclareSignal<Moved>();
    float sum = 0;
    for (int i = 0; i < state.range(0); ++i) {
        bus.Subscribe<Moved>([&sum](const Moved& moved) { sum += moved.x; });
    }
    for (auto _ : state) {
        bus.Fire(Moved{1.0f});
    }
    // Using the sum keeps the compiler from dropping the handlers' additions.
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SignalBus_FireToSubscribers)->Arg(1)->Arg(16)->Arg(256);

} // namespace
} // namespace Engine
