/*
 * Times two paths through the container: resolving one interface, and constructing a service whose
 * three parameters come from the container. Both benchmarks call FillScene before the timed loop,
 * so registration cost stays out of the result. The settings object is declared ahead of the
 * container that is given it, and so is destroyed after it.
 */
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/di/DiContainer.h"

namespace Engine {
namespace {

struct IClock {
    virtual ~IClock() = default;
};
struct Clock : IClock {};
struct Settings {};

// A typical service: a few injected collaborators.
struct Service {
    using Dependencies = Deps<IClock, Settings, Optional<IInitializable>>;
    // Parameter order follows the Dependencies list above. FillScene binds no IInitializable, so
    // the third entry is Optional and arrives as a pointer.
    Service(IClock& clock, Settings& settings, IInitializable* initializable)
        : clock(clock), settings(settings), initializable(initializable) {}
    IClock& clock;
    Settings& settings;
    IInitializable* initializable;
};

// A scene container with a realistic number of bindings in front of the one asked for.
void FillScene(DiContainer& container, Settings& settings) {
    for (int i = 0; i < 60; ++i) {
        // The ids run from filler0 to filler59, which keeps these apart from the Settings binding
        // without an id added last.
        container.BindInstance(settings).WithId("filler" + std::to_string(i));
    }
    container.Bind<IClock>().To<Clock>().AsSingle();
    container.BindInstance(settings);
}

void BM_DiContainer_ResolveSingle(benchmark::State& state) {
    Settings settings;
    DiContainer container;
    FillScene(container, settings);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&container.Resolve<IClock>());
    }
}
BENCHMARK(BM_DiContainer_ResolveSingle);

void BM_DiContainer_InstantiateWithDependencies(benchmark::State& state) {
    Settings settings;
    DiContainer container;
    FillScene(container, settings);
    for (auto _ : state) {
        benchmark::DoNotOptimize(container.Instantiate<Service>());
    }
}
BENCHMARK(BM_DiContainer_InstantiateWithDependencies);

} // namespace
} // namespace Engine
