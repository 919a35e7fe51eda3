#include <string>

#include <benchmark/benchmark.h>

#include "engine/text/Font.h"
#include "engine/text/RichText.h"
#include "engine/text/TextLayout.h"

namespace {

using namespace Engine;

// About 5,000 characters of wrapped rich text in Latin and CJK, with colour, bold, size and link tags.
std::string ScreenOfText() {
    const std::string paragraphs[] = {
        "The <b>harbour district</b> grows when <color=#FFD700>ferries</color> run on time; ",
        "<link=\"help\">read more</link> about <i>zoning</i> and <size=120%>parks</size>. ",
        "港の地区は、フェリーが時間通りに運行すると成長します。公園と区画について読む。",
    };
    std::string text;
    ParsedText parsed;
    for (int i = 0; parsed.characters.size() < 5000; ++i) {
        text += paragraphs[i % 3];
        RichText::Parse(text, true, {}, parsed);
    }
    return text;
}

TextLayout& PreparedLayout(const std::string& text) {
    static TextLayout layout;
    TextSettings settings;
    settings.font = Font::Default();
    settings.fontSize = 18.0f;
    layout.SetSettings(settings);
    layout.SetRect(Rect(0, 0, 900, 3000));
    layout.SetText(text);
    layout.Update();
    return layout;
}

// Full work after a change of text: parse, shape, wrap, place and build the mesh.
void BM_TextLayout_Layout(benchmark::State& state) {
    const std::string text = ScreenOfText();
    TextLayout& layout = PreparedLayout(text);
    for (auto _ : state) {
        layout.ForceMeshUpdate();
        benchmark::DoNotOptimize(layout.textInfo().characterCount);
    }
    state.counters["characters"] = static_cast<double>(layout.textInfo().characterCount);
    state.counters["lines"] = static_cast<double>(layout.textInfo().lineCount);
}
BENCHMARK(BM_TextLayout_Layout)->Unit(benchmark::kMillisecond);

// A frame where nothing changed: the component sets the same text and asks for the mesh.
void BM_TextLayout_UnchangedFrame(benchmark::State& state) {
    const std::string text = ScreenOfText();
    TextLayout& layout = PreparedLayout(text);
    const std::uint64_t version = layout.version();
    for (auto _ : state) {
        layout.SetText(text);
        benchmark::DoNotOptimize(layout.Update());
        benchmark::DoNotOptimize(layout.textInfo().meshInfo.size());
    }
    state.counters["rebuilds"] = static_cast<double>(layout.version() - version);
}
BENCHMARK(BM_TextLayout_UnchangedFrame)->Unit(benchmark::kMicrosecond);

// One typewriter step: only the visible-character count changes, so only the mesh is rebuilt.
void BM_TextLayout_RevealOneCharacter(benchmark::State& state) {
    const std::string text = ScreenOfText();
    TextLayout& layout = PreparedLayout(text);
    int visible = 0;
    for (auto _ : state) {
        layout.SetMaxVisibleCharacters(++visible % 5000);
        layout.Update();
    }
    layout.SetMaxVisibleCharacters(1 << 30);
}
BENCHMARK(BM_TextLayout_RevealOneCharacter)->Unit(benchmark::kMicrosecond);

} // namespace
