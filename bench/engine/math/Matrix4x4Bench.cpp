/*
 * Measures building, multiplying and inverting 4x4 transforms. MakePoses supplies repeatable input
 * for the two batch benchmarks, which write to preallocated vectors and report items per second,
 * so their results read as a cost per matrix. The inverse benchmark works on one fixed matrix
 * instead.
 */
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/math/Matrix4x4.h"

namespace {

using Engine::Matrix4x4;
using Engine::Quaternion;
using Engine::Vector3;

struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

std::vector<Pose> MakePoses(std::size_t count) {
    std::vector<Pose> poses(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto f = static_cast<float>(i);
        // The pose varies with the index. Pose 100 sits at (100, 0, -100) with a second Euler
        // angle of 700 and a Y scale of 2. The scale starts at 1 and grows, so it is never zero.
        poses[i] = {{f, 0.0f, -f}, Quaternion::Euler(0.0f, f * 7.0f, 0.0f), {1.0f, 1.0f + f * 0.01f, 1.0f}};
    }
    return poses;
}

// World matrices for every object of a busy city block.
void BM_Matrix4x4_TRS(benchmark::State& state) {
    const auto poses = MakePoses(static_cast<std::size_t>(state.range(0)));
    std::vector<Matrix4x4> out(poses.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < poses.size(); ++i) {
            out[i] = Matrix4x4::TRS(poses[i].position, poses[i].rotation, poses[i].scale);
        }
        // Exposing the pointer and then clobbering memory makes the compiler treat the results as
        // read, so the stores in the loop above can't be dropped.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Matrix4x4_TRS)->Arg(4096);

// Parent * local, as a transform hierarchy composes world matrices.
void BM_Matrix4x4_Multiply(benchmark::State& state) {
    const auto poses = MakePoses(static_cast<std::size_t>(state.range(0)));
    std::vector<Matrix4x4> local(poses.size());
    for (std::size_t i = 0; i < poses.size(); ++i) {
        // The local matrices are prepared ahead of the timed loop, so only the products are
        // measured.
        local[i] = Matrix4x4::TRS(poses[i].position, poses[i].rotation, poses[i].scale);
    }
    const Matrix4x4 parent = Matrix4x4::TRS({5.0f, 0.0f, 5.0f}, Quaternion::Euler(0.0f, 30.0f, 0.0f), Vector3::one);
    std::vector<Matrix4x4> world(poses.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < local.size(); ++i) {
            world[i] = parent * local[i];
        }
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Matrix4x4_Multiply)->Arg(4096);

void BM_Matrix4x4_Inverse(benchmark::State& state) {
    // The scale is uneven but has no zero factor, so the matrix has an inverse.
    const Matrix4x4 m = Matrix4x4::TRS({1.0f, 2.0f, 3.0f}, Quaternion::Euler(10.0f, 20.0f, 30.0f), {2.0f, 1.0f, 0.5f});
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.inverse());
    }
}
BENCHMARK(BM_Matrix4x4_Inverse);

} // namespace
