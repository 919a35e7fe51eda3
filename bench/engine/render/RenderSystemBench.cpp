/*
 * Measures RenderSystem::RenderFrame at three scales: a large scene on the null device, an empty
 * scene with a frame tick, and a moderate lit scene on OpenGL. Scene builds the shared content and
 * clears it again when it is destroyed. Each benchmark boots its device before creating scene
 * content and renders one untimed frame before the loop. Because locals are destroyed in reverse
 * order, the scene goes before the device it was built on.
 */
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/engine/support/AllocationCounter.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"

namespace Engine {
namespace {

// A grid of boxes sharing `materialCount` lit materials, a sun, and a camera above them.
struct Scene {
    // Owns the materials; the renderers are handed plain pointers to them.
    std::vector<std::unique_ptr<Material>> materials;

    Scene(int boxes, int materialCount) {
        Lifecycle::ResetAll();
        for (int i = 0; i < materialCount; ++i) {
            materials.push_back(std::make_unique<Material>(Shader::Find("Lit")));
            // The colours repeat every seven materials, but each material is still a separate
            // object.
            materials.back()->SetColor(Color(static_cast<float>(i % 7) / 7.0f, 0.5f, 0.5f, 1));
        }
        const int columns = 100;
        for (int i = 0; i < boxes; ++i) {
            GameObject* box = GameObject::Create("Box");
            // Fills rows of 100 along x, with the integer division choosing the row. Box 250 is
            // column 50 of row 2, at x = 0 and z = 3.
            box->transform().SetPosition(
                {static_cast<float>(i % columns) * 1.5f - 75.0f, 0, static_cast<float>(i / columns) * 1.5f});
            box->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Shared(PrimitiveType::Cube));
            // Materials are dealt out in turn, so neighbouring boxes differ whenever there is more
            // than one. With 10,000 boxes and 1,000 materials, boxes 0, 1000, 2000 and so on share
            // one.
            box->AddComponent<MeshRenderer>()->SetSharedMaterial(
                materials[static_cast<size_t>(i % materialCount)].get());
        }
        GameObject* sun = GameObject::Create("Sun");
        sun->transform().SetRotation(Quaternion::Euler(50, -30, 0));
        sun->AddComponent<Light>()->SetType(LightType::Directional);
        GameObject* eye = GameObject::Create("Camera");
        eye->transform().SetPosition({0, 60, -40});
        // Aims near the middle of the grid: 10,000 boxes make 100 rows, spaced 1.5 apart, so the
        // target is z = 75.
        eye->transform().LookAt({0, 0, static_cast<float>(boxes / columns) * 0.75f});
        eye->AddComponent<Camera>()->SetClearFlags(CameraClearFlags::SolidColor);
    }
    // The body runs before the members are destroyed, so the renderers are gone before the
    // materials they point to.
    ~Scene() { Lifecycle::ResetAll(); }
};

// CPU cost of gathering, culling, sorting and batching; the null device does no GPU work.
void BM_RenderSystem_Submit10kRenderers1kMaterials(benchmark::State& state) {
    auto device = RenderDevice::Boot(RenderBackend::Null);
    Scene scene(10000, 1000);
    RenderSystem::RenderFrame(); // warm caches and vectors
    // Taken after the warm-up frame, so the allocations that frame makes are not charged to the
    // average.
    const long before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        RenderSystem::RenderFrame();
    }
    // These figures describe the last frame rendered, not a sum over the run.
    state.counters["drawCalls"] = RenderSystem::lastStats().drawCalls;
    state.counters["allocationsPerFrame"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RenderSystem_Submit10kRenderers1kMaterials)->Unit(benchmark::kMillisecond);

// An idle frame of a headless run: the frame loop's tick and one camera clearing and drawing nothing on the
// null device (no driver at all).
void BM_RenderSystem_IdleHeadlessFrame(benchmark::State& state) {
    auto device = RenderDevice::Boot(RenderBackend::Null);
    // This benchmark doesn't use Scene, so it has to reset the lifecycle itself before and after.
    Lifecycle::ResetAll();
    GameObject* eye = GameObject::Create("Camera");
    eye->AddComponent<Camera>()->SetClearFlags(CameraClearFlags::SolidColor);
    FrameLoop::Tick(1.f / 60.f);
    RenderSystem::RenderFrame();
    for (auto _ : state) {
        FrameLoop::Tick(1.f / 60.f);
        RenderSystem::RenderFrame();
    }
    Lifecycle::ResetAll();
    FrameLoop::Reset();
}
BENCHMARK(BM_RenderSystem_IdleHeadlessFrame)->Unit(benchmark::kMicrosecond);

// Whole frames on the real GL device (llvmpipe in CI-like machines), 1280x720, 1000 lit boxes.
void BM_RenderSystem_Frame1kLitBoxes720p(benchmark::State& state) {
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.hidden = true;
    // With vsync on, Swap could wait for the display and cap the measured rate.
    options.vsync = false;
    auto window = Window::Create(options);
    auto device = RenderDevice::Boot(RenderBackend::OpenGL);
    Scene scene(1000, 10);
    RenderSystem::RenderFrame();
    for (auto _ : state) {
        RenderSystem::RenderFrame();
        // The swap is part of the timed frame, so fps covers rendering and presenting together.
        window->Swap();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderSystem_Frame1kLitBoxes720p)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace Engine
