/*
 * Measures the cost of UISystem::Render on a screen of 500 images in three cases: nothing changed,
 * one image recoloured, and one row resized inside a layout group. Each benchmark builds the same
 * screen through MakeScreen, which resets the scene and renders before timing starts, then changes
 * at most one element per iteration and renders again. The scene is global state, so each
 * benchmark also resets it at the end. The counters are read from the stats of the last render,
 * before that reset.
 */
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/engine/support/AllocationCounter.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture2D.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

using namespace Engine;

namespace {

constexpr int Panels = 10;
constexpr int ItemsPerPanel = 49; // with the panels: 500 elements

// Owns the render device, so it has to stay alive while frames are rendered. The image pointers
// don't own anything: the images belong to their game objects and must not be used after
// Lifecycle::ResetAll.
struct Screen {
    std::unique_ptr<RenderDevice> device;
    std::vector<Image*> images;
};

// Ten panels in a canvas group, each a vertical list of 49 rows: buttons with a sprite from one atlas
// and plain images, as a settings screen is built.
Screen MakeScreen() {
    Lifecycle::ResetAll();
    Screen screen;
    screen.device = RenderDevice::Boot(RenderBackend::Null);
    screen.device->SetBackBufferSize(1920, 1080);
    auto atlas = std::make_shared<Texture2D>(64, 64);
    atlas->Apply();
    const auto sprite = Sprite::Create(atlas);
    auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    canvas->gameObject().AddComponent<CanvasGroup>();
    for (int p = 0; p < Panels; ++p) {
        GameObject* panel = GameObject::Create("Panel", &canvas->transform());
        auto* rect = panel->AddComponent<RectTransform>();
        rect->SetSizeDelta({180, 1000});
        rect->SetAnchoredPosition({-900.0f + 190.0f * static_cast<float>(p), 0});
        // The panel's image goes in before its rows, so panel p is at index 50 * p and its row i
        // at 50 * p + 1 + i.
        screen.images.push_back(panel->AddComponent<Image>());
        panel->AddComponent<VerticalLayoutGroup>()->SetSpacing(2);
        for (int i = 0; i < ItemsPerPanel; ++i) {
            GameObject* row = GameObject::Create("Row" + std::to_string(i), &panel->transform());
            row->AddComponent<RectTransform>()->SetSizeDelta({180, 18});
            auto* image = row->AddComponent<Image>();
            if (i % 2 == 0) {
                image->SetSprite(sprite);
                row->AddComponent<Button>();
            }
            screen.images.push_back(image);
        }
    }
    // Rendering here keeps the first build of the screen out of the timed loops.
    UISystem::Render();
    UISystem::Render();
    return screen;
}

void BM_UISystem_UnchangedFrame(benchmark::State& state) {
    Screen screen = MakeScreen();
    long allocated = 0;
    for (auto _ : state) {
        // The counter covers the whole program, so the difference is taken tightly around Render.
        const long before = BenchSupport::AllocationCount();
        UISystem::Render();
        allocated += BenchSupport::AllocationCount() - before;
    }
    state.counters["drawCalls"] = UISystem::lastStats().drawCalls;
    state.counters["vertices"] = UISystem::lastStats().vertices;
    state.counters["allocsPerFrame"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
    Lifecycle::ResetAll();
}
BENCHMARK(BM_UISystem_UnchangedFrame)->Unit(benchmark::kMicrosecond);

void BM_UISystem_OneGraphicChanges(benchmark::State& state) {
    Screen screen = MakeScreen();
    // Index 137 is row 36 of panel 2 (100 + 1 + 36), an even row and so a button with the atlas
    // sprite.
    Image* changing = screen.images[137];
    bool flip = false;
    for (auto _ : state) {
        // Alternating colours, red first, make every iteration a real change.
        changing->SetColor(flip ? Color::white : Color::red);
        flip = !flip;
        UISystem::Render();
    }
    state.counters["drawCalls"] = UISystem::lastStats().drawCalls;
    state.counters["rebuiltCanvases"] = UISystem::lastStats().rebuiltCanvases;
    Lifecycle::ResetAll();
}
BENCHMARK(BM_UISystem_OneGraphicChanges)->Unit(benchmark::kMicrosecond);

void BM_UISystem_LayoutChanges(benchmark::State& state) {
    Screen screen = MakeScreen();
    // Index 5 is row 4 of the first panel, with 44 rows after it in the list.
    RectTransform& row = screen.images[5]->rectTransform();
    bool flip = false;
    for (auto _ : state) {
        row.SetSizeDelta({180, flip ? 18.0f : 30.0f}); // the list re-lays out
        flip = !flip;
        UISystem::Render();
    }
    state.counters["drawCalls"] = UISystem::lastStats().drawCalls;
    Lifecycle::ResetAll();
}
BENCHMARK(BM_UISystem_LayoutChanges)->Unit(benchmark::kMicrosecond);

} // namespace
