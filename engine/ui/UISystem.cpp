/*
 * Runs the UI's share of a frame: it updates the canvases, lists those that draw on their own, and
 * has each one's batcher collect and then draw. The list and the totals live in one static state
 * that each call overwrites, so the references handed out show the latest call's result. Canvases
 * later in the list land on top of earlier ones.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/loop/FrameLoop.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/detail/CanvasBatcher.h"
#include "engine/ui/detail/CanvasTree.h"
#include "engine/ui/detail/StableSort.h"

namespace Engine {

namespace {

// After RenderSystem's hook (order 0): the UI lands on top of the finished scene.
constexpr int UiRenderOrder = 100;

struct SystemState {
    std::vector<Canvas*> roots;
    UIRenderStats stats;
};

SystemState& State() {
    static SystemState state;
    return state;
}

} // namespace

HookToken UISystem::Install() {
    return FrameLoop::AddHook(
        FramePhase::Render, [] { Render(); }, UiRenderOrder);
}

const std::vector<Canvas*>& UISystem::SortedRootCanvases() {
    std::vector<Canvas*>& roots = State().roots;
    roots.clear();
    for (Canvas* canvas : Canvas::all()) {
        // A nested canvas that overrides sorting is listed here because CanvasBatcher::Collect
        // leaves it out of its parent's batches.
        if (canvas->isActiveAndEnabled() && (canvas->overrideSorting() || canvas->isRootCanvas())) {
            roots.push_back(canvas);
        }
    }
    detail::StableSortInPlace(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder() != b->sortingOrder() ? a->sortingOrder() < b->sortingOrder()
                                                      : a->creation < b->creation;
    });
    return roots;
}

void UISystem::Render() {
    // Comes before the batchers collect, so they see updated trees.
    Canvas::ForceUpdateCanvases();
    SystemState& state = State();
    state.stats = {};
    RenderDevice* device = RenderDevice::current();
    const std::vector<Canvas*>& roots = SortedRootCanvases();
    if (device != nullptr) {
        device->BindRenderTarget(0);
        // Draw builds its projection from the same back buffer size, so viewport and projection
        // agree.
        device->SetViewport(0, 0, device->backBufferWidth(), device->backBufferHeight());
    }
    for (Canvas* canvas : roots) {
        detail::CanvasBatcher& batcher = *canvas->batcher;
        // The counter goes up on each rebuild, so comparing it after Collect tells whether this
        // canvas was rebuilt.
        const uint64_t before = batcher.rebuilds();
        if (!canvas->isRootCanvas()) {
            canvas->RefreshTree(); // roots were refreshed by ForceUpdateCanvases
        }
        // Runs without a device too, so apart from drawCalls the totals are still counted.
        batcher.Collect(*canvas, *canvas->tree);
        ++state.stats.canvases;
        state.stats.rebuiltCanvases += batcher.rebuilds() != before ? 1 : 0;
        state.stats.batches += batcher.batchCount();
        state.stats.vertices += batcher.vertexCount();
        if (device != nullptr) {
            state.stats.drawCalls += batcher.Draw(*device, device->backBufferWidth(), device->backBufferHeight());
        }
    }
}

const UIRenderStats& UISystem::lastStats() {
    return State().stats;
}

} // namespace Engine
