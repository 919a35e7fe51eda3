#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

using namespace Engine;

namespace {

constexpr int Owners = 10000;

struct Listener : Object {
    int heard = 0;
    void OnChanged(float delta) { heard += delta > 0.f ? 1 : 0; }
};

// What setting up many objects costs: each gets a few events and subscribes a member handler and a
// lambda holding a Ref to it, then raises each once; all are torn down untimed.
void BM_Event_SubscribeAndRaise(benchmark::State& state) {
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < Owners; ++i) {
        listeners.push_back(std::make_unique<Listener>());
    }
    for (auto _ : state) {
        std::vector<Event<float>> events(Owners * 2);
        for (int i = 0; i < Owners; ++i) {
            Listener* listener = listeners[static_cast<std::size_t>(i)].get();
            Event<float>& moved = events[static_cast<std::size_t>(2 * i)];
            Event<float>& changed = events[static_cast<std::size_t>(2 * i + 1)];
            moved.Add(listener, &Listener::OnChanged);
            changed.Add(listener, &Listener::OnChanged);
            changed.Add([self = Ref<Listener>(listener)](float delta) {
                if (Listener* alive = self.get()) {
                    alive->OnChanged(delta);
                }
            });
            moved.Invoke(1.f);
            changed.Invoke(1.f);
        }
        benchmark::DoNotOptimize(events.data());
        state.PauseTiming();
        events.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Owners);
}
BENCHMARK(BM_Event_SubscribeAndRaise)->Unit(benchmark::kMillisecond);

} // namespace
