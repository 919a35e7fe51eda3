/*
 * Measures rotating a batch of points by a quaternion and building quaternions from Euler angles.
 */
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/math/Quaternion.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;

// Rotating every vertex of a mid-sized building mesh.
void BM_Quaternion_MultiplyVector(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Vector3> points(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto f = static_cast<float>(i);
        points[i] = {f * 0.25f, 1.0f - f * 0.5f, f * 0.125f};
    }
    const Quaternion q = Quaternion::Euler(12.0f, 34.0f, 56.0f);
    for (auto _ : state) {
        for (Vector3& p : points) {
            // Writes back in place, so each iteration rotates the previous result. A rotation
            // preserves length, so apart from rounding the points stay as far from the origin as
            // they began.
            p = q * p;
        }
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Quaternion_MultiplyVector)->Arg(4096);

void BM_Quaternion_Euler(benchmark::State& state) {
    float angle = 0.0f;
    for (auto _ : state) {
        // Changing the angle each time stops the compiler from computing the quaternion once and
        // reusing it.
        angle += 0.5f;
        benchmark::DoNotOptimize(Quaternion::Euler(angle, angle * 2.0f, angle * 0.5f));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_Quaternion_Euler);

} // namespace
