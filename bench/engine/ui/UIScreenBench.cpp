#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/engine/support/AllocationCounter.h"
#include "engine/core/HookToken.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture2D.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace Engine;

namespace {

constexpr int Panels = 10;
constexpr int RowsPerPanel = 48; // with the panels and one text block each: 500 elements
constexpr int GlyphsPerText = 500;

// About GlyphsPerText characters of rich text (colour, bold, italic, size, link) in Latin and CJK.
std::string Paragraph(int variant) {
    const std::string parts[] = {
        "The <b>harbour district</b> grows when <color=#FFD700>ferries</color> run on time; ",
        "<link=\"help\">read more</link> about <i>zoning</i> and <size=120%>parks</size>. ",
        "港の地区は、フェリーが時間通りに運行すると成長します。公園と区画について読む。",
    };
    std::string text = "Block " + std::to_string(variant) + ": ";
    ParsedText parsed;
    for (int i = 0;; ++i) {
        RichText::Parse(text, true, {}, parsed);
        if (static_cast<int>(parsed.characters.size()) >= GlyphsPerText) {
            return text;
        }
        text += parts[i % 3];
    }
}

struct Screen {
    std::unique_ptr<RenderDevice> device;
    HookToken uiHook;
    std::vector<Text*> texts;
    int glyphs = 0;
    double frameLoopAllocs = 0; // per frame of the loop alone (its own bookkeeping), for comparison
};

// Ten panels side by side, each a wrapped text block over the top and 48 rows below it: buttons with a
// sprite from one atlas and plain images, as a settings or encyclopedia screen is built.
std::unique_ptr<Screen> MakeScreen() {
    Lifecycle::ResetAll();
    FrameLoop::Reset();
    auto screen = std::make_unique<Screen>();
    screen->device = RenderDevice::Boot(RenderBackend::Null);
    screen->device->SetBackBufferSize(1920, 1080);
    screen->uiHook = UISystem::Install();
    constexpr int EmptyFrames = 100;
    const long emptyBefore = BenchSupport::AllocationCount();
    for (int i = 0; i < EmptyFrames; ++i) {
        FrameLoop::Tick(1.0f / 60.0f);
    }
    screen->frameLoopAllocs = static_cast<double>(BenchSupport::AllocationCount() - emptyBefore) / EmptyFrames;
    auto atlas = std::make_shared<Texture2D>(64, 64);
    atlas->Apply();
    const auto sprite = Sprite::Create(atlas);
    auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    for (int p = 0; p < Panels; ++p) {
        GameObject* panel = GameObject::Create("Panel", &canvas->transform());
        auto* rect = panel->AddComponent<RectTransform>();
        rect->SetSizeDelta({180, 1040});
        rect->SetAnchoredPosition({-855.0f + 190.0f * static_cast<float>(p), 0});
        panel->AddComponent<Image>()->SetColor({0.1f, 0.1f, 0.12f, 1});
        GameObject* block = GameObject::Create("Text", &panel->transform());
        auto* blockRect = block->AddComponent<RectTransform>();
        blockRect->SetSizeDelta({170, 620});
        blockRect->SetAnchoredPosition({0, 200});
        auto* text = block->AddComponent<Text>();
        text->SetFontSize(12.0f);
        text->SetText(Paragraph(p));
        screen->texts.push_back(text);
        for (int i = 0; i < RowsPerPanel; ++i) {
            GameObject* row = GameObject::Create("Row" + std::to_string(i), &panel->transform());
            auto* rowRect = row->AddComponent<RectTransform>();
            rowRect->SetSizeDelta({170, 7});
            rowRect->SetAnchoredPosition({0, -130.0f - 8.0f * static_cast<float>(i)});
            auto* image = row->AddComponent<Image>();
            if (i % 2 == 0) {
                image->SetSprite(sprite);
                row->AddComponent<Button>();
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        FrameLoop::Tick(1.0f / 60.0f);
    }
    for (const Text* text : screen->texts) {
        screen->glyphs += text->textInfo().characterCount;
    }
    return screen;
}

void Report(benchmark::State& state, const Screen& screen, long allocated) {
    const UIRenderStats& stats = UISystem::lastStats();
    state.counters["glyphs"] = screen.glyphs;
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["canvases"] = stats.canvases;
    state.counters["rebuiltCanvases"] = stats.rebuiltCanvases;
    const double perFrame = static_cast<double>(allocated) / static_cast<double>(state.iterations());
    state.counters["allocsPerFrame"] = perFrame;
    // What the UI adds to the loop's own allocations (the loop snapshots its hook lists each frame).
    state.counters["uiAllocsPerFrame"] = perFrame - screen.frameLoopAllocs;
}

// One whole frame (behaviours, late update of the texts, canvas update, batching and the draws) where
// nothing changed.
void BM_UIScreen_UnchangedFrame(benchmark::State& state) {
    std::unique_ptr<Screen> screen;
    try {
        screen = MakeScreen();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    long allocated = 0;
    for (auto _ : state) {
        const long before = BenchSupport::AllocationCount();
        FrameLoop::Tick(1.0f / 60.0f);
        allocated += BenchSupport::AllocationCount() - before;
    }
    Report(state, *screen, allocated);
    screen.reset();
    Lifecycle::ResetAll();
}
BENCHMARK(BM_UIScreen_UnchangedFrame)->Unit(benchmark::kMicrosecond);

// A frame after one of the ten text blocks got a new text: that block is laid out again and its canvas
// rebuilt.
void BM_UIScreen_OneTextChanges(benchmark::State& state) {
    std::unique_ptr<Screen> screen;
    try {
        screen = MakeScreen();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const std::string texts[2] = {Paragraph(3), Paragraph(13)};
    Text* changing = screen->texts[3];
    int flip = 0;
    long allocated = 0;
    for (auto _ : state) {
        flip ^= 1;
        const long before = BenchSupport::AllocationCount();
        changing->SetText(texts[flip]);
        FrameLoop::Tick(1.0f / 60.0f);
        allocated += BenchSupport::AllocationCount() - before;
    }
    Report(state, *screen, allocated);
    screen.reset();
    Lifecycle::ResetAll();
}
BENCHMARK(BM_UIScreen_OneTextChanges)->Unit(benchmark::kMicrosecond);

} // namespace
