/*
 * Turns one rich-text string into positioned characters, lines, links and textured quads. The
 * setters only store their input and raise a flag; Refresh, which Update and the layout getters
 * call, then runs the stages in a fixed order: Shape fills the parsed text and per-character glyph
 * data, Place breaks the lines and writes positions into info, and BuildMesh writes colours,
 * visibility and quads. A stage reads what the earlier ones left in the mutable members, so
 * rerunning one forces those after it to run as well. Because these caches are mutable, a const
 * getter can still write to the object.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/text/Font.h"
#include "engine/text/FontFace.h"
#include "engine/text/LineBreaking.h"

namespace Engine {

namespace {

// No finite pen position exceeds infinity, so a line measured against this limit is never wrapped.
constexpr float Unlimited = std::numeric_limits<float>::infinity();
// A little slack so a line measured exactly as wide as its rectangle is not wrapped by rounding.
constexpr float FitSlack = 0.01f;
// How far italic glyphs lean: horizontal shift per unit of height.
constexpr float ItalicSlant = 0.2f;
constexpr char32_t EllipsisCharacter = 0x2026;
// Beyond this a glyph could not fit the atlas anyway.
constexpr float MaxFontSize = 1000.0f;

// Converts a size in rectangle units to whole atlas pixels, for example 36 at 1.5 pixels per unit
// gives 54. The floor of 1 keeps a font size of 0 from asking the atlas for a glyph of no pixels.
int PixelSize(float size, float pixelsPerUnit) {
    return std::max(1, static_cast<int>(std::lround(size * pixelsPerUnit)));
}

// Characters that are laid out but never drawn.
bool IsInvisible(char32_t c) {
    // Besides whitespace this covers the control characters and the zero-width space U+200B. Such
    // characters get no atlas glyph in ShapeRun and no quad in BuildMesh, but they keep their
    // advance.
    return LineBreaking::IsWhitespace(c) || c < 0x20 || c == 0x200B;
}

} // namespace

TextLayout::TextLayout() = default;
TextLayout::~TextLayout() = default;

// Comparing first lets a caller set the same text every frame without causing a new Shape.
void TextLayout::SetText(std::string_view text) {
    if (text != source) {
        source.assign(text);
        shapeDirty = true;
    }
}

void TextLayout::SetSettings(const TextSettings& requested) {
    // A size or scale that is not positive (or not a number) would turn every position into NaN.
    TextSettings settings = requested;
    // The comparison is false for NaN, so NaN becomes 0 just as a negative size does. Clamping
    // before the equality test below means two requests that clamp to the same values count as no
    // change.
    settings.fontSize = settings.fontSize > 0.0f ? std::min(settings.fontSize, MaxFontSize) : 0.0f;
    settings.pixelsPerUnit = settings.pixelsPerUnit > 0.0f ? std::min(settings.pixelsPerUnit, 16.0f) : 1.0f;
    settings.lineSpacing = std::isfinite(settings.lineSpacing) ? settings.lineSpacing : 0.0f;
    if (settings == options) {
        return;
    }
    const TextSettings& old = options;
    // Picks the earliest stage that depends on a changed field; one flag is enough because Refresh
    // makes the later stages follow. If both bold and lineSpacing change, shapeDirty alone covers
    // the two. A new field must be added to the group of the first stage that reads it, or it
    // falls to the last branch, which rebuilds only the mesh. The old settings are a reference to
    // options, so the comparison has to finish before options is assigned.
    if (settings.font != old.font || settings.fontSize != old.fontSize || settings.bold != old.bold ||
        settings.italic != old.italic || settings.richText != old.richText ||
        settings.pixelsPerUnit != old.pixelsPerUnit) {
        shapeDirty = true;
    } else if (settings.wordWrapping != old.wordWrapping || settings.overflowMode != old.overflowMode ||
               settings.horizontalAlignment != old.horizontalAlignment ||
               settings.verticalAlignment != old.verticalAlignment || settings.lineSpacing != old.lineSpacing) {
        placeDirty = true;
    } else {
        meshDirty = true;
    }
    options = settings;
}

void TextLayout::SetRect(Rect rect) {
    if (!(rect.x == area.x && rect.y == area.y && rect.width == area.width && rect.height == area.height)) {
        area = rect;
        placeDirty = true;
    }
}

void TextLayout::SetMaxVisibleCharacters(int count) {
    if (count != maxVisible) {
        maxVisible = count;
        meshDirty = true;
    }
}

bool TextLayout::Update() {
    // A getter such as textInfo() may already have refreshed and cleared the flags, in which case
    // this returns false although the mesh is new since the last Update. Comparing version() still
    // shows that change.
    if (!shapeDirty && !placeDirty && !meshDirty && !AtlasGrew()) {
        return false;
    }
    Refresh();
    return true;
}

void TextLayout::ForceMeshUpdate() {
    // Raising the first flag is enough, since Refresh passes it on to placement and mesh.
    shapeDirty = true;
    Refresh();
}

const TextInfo& TextLayout::textInfo() const {
    Refresh();
    return info;
}

float TextLayout::preferredWidth() const {
    Refresh();
    if (preferredWidthDirty) {
        // Line feeds still split the text here. The lines go to a scratch vector because the
        // wrapped ones in `lines` are still needed by later placement. The result depends only on
        // shaping, so a new rectangle or alignment does not discard it.
        BreakLines(Unlimited, false, scratchLines);
        widestLine = 0.0f;
        for (const Line& line : scratchLines) {
            widestLine = std::max(widestLine, line.width);
        }
        preferredWidthDirty = false;
    }
    return widestLine;
}

float TextLayout::preferredHeight() const {
    // Place measures this over all lines before the overflow mode drops any, so truncated text
    // still reports its full height.
    Refresh();
    return fullHeight;
}

bool TextLayout::isTextOverflowing() const {
    Refresh();
    return overflowing;
}

// The font is the one the last Shape used and is null before the first one; shapeDirty starts out
// true, so the first Refresh does its work regardless.
bool TextLayout::AtlasGrew() const {
    return font && font->atlas().generation() != builtGeneration;
}

// Brings the caches up to date in stage order. Each finished stage raises the flag of the next,
// and a flag is cleared only after its stage has returned. The atlas is checked first, but Shape
// may also add glyphs to it; that is covered because BuildMesh runs afterwards and records the
// generation it built with.
void TextLayout::Refresh() const {
    if (AtlasGrew()) {
        meshDirty = true; // another text's glyphs grew the shared texture: texture coordinates moved
    }
    if (shapeDirty) {
        Shape();
        shapeDirty = false;
        placeDirty = true;
        preferredWidthDirty = true;
    }
    if (placeDirty) {
        Place();
        placeDirty = false;
        meshDirty = true;
    }
    if (meshDirty) {
        BuildMesh();
        meshDirty = false;
        ++meshVersion;
    }
}

// Parses the text, picks a face per character (fallback for glyphs the main face lacks), shapes runs of
// one face, weight and size with HarfBuzz and fetches every glyph from the atlas.
void TextLayout::Shape() const {
    font = options.font ? options.font : Font::Default();
    RichText::Parse(source, options.richText, {options.fontSize, options.bold, options.italic}, parsed);
    const int count = static_cast<int>(parsed.characters.size());
    // Every entry must start from zero, because ShapeRun adds advances up and takes an advance of
    // zero as a sign that a character has no glyph yet.
    shaped.assign(static_cast<size_t>(count), Shaped{});

    int runStart = 0;
    Font::FaceChoice runFace;
    // Runs one step past the last character so that the final run is closed by the same code as
    // the others. With empty text that step finds no open run and shapes nothing.
    for (int i = 0; i <= count; ++i) {
        Font::FaceChoice choice;
        bool boundary = i == count;
        if (!boundary) {
            const StyledCharacter& c = parsed.characters[static_cast<size_t>(i)];
            const TextStyle& style = parsed.styles[static_cast<size_t>(c.style)];
            // Spaces and controls keep the face of the run they are in, so a space between two CJK
            // characters does not split their run.
            choice =
                IsInvisible(c.codepoint) && runFace.face != nullptr ? runFace : font->FaceFor(c.codepoint, style.bold);
            if (i > runStart) {
                const TextStyle& previous =
                    parsed.styles[static_cast<size_t>(parsed.characters[static_cast<size_t>(i - 1)].style)];
                // A line feed always forms a run of its own: "ab\ncd" is shaped as 0..1, 2 and
                // 3..4. Colour, italic and link are not compared, so a tag that changes only those
                // does not split a run and its characters are still shaped together.
                boundary = choice.face != runFace.face || choice.syntheticBold != runFace.syntheticBold ||
                           style.size != previous.size || c.codepoint == U'\n' ||
                           parsed.characters[static_cast<size_t>(i - 1)].codepoint == U'\n';
            }
        }
        if (boundary && i > runStart) {
            ShapeRun(runStart, i, *runFace.face, runFace.syntheticBold);
            runStart = i;
        }
        runFace = choice;
    }

    // The ellipsis is prepared whatever the overflow mode is, so switching to Ellipsis later needs
    // only a new placement. It uses the main face at the base font size without synthetic bold,
    // even where the cut text has another style. The run buffers can be reused here because all
    // runs are finished.
    const FontFace& main = font->primary();
    runText.assign(1, EllipsisCharacter);
    runGlyphs.clear();
    main.Shape(runText, 0, runGlyphs);
    const float scale = options.fontSize / static_cast<float>(main.unitsPerEm());
    ellipsisAdvance = runGlyphs.empty() ? 0.0f : static_cast<float>(runGlyphs.front().xAdvance) * scale;
    ellipsisGlyph = runGlyphs.empty() ? AtlasGlyph{}
                                      : font->atlas().Get(main, runGlyphs.front().glyphIndex,
                                                          PixelSize(options.fontSize, options.pixelsPerUnit), false);
}

// Shapes the characters begin..end-1, which share one face and size, and stores the result per
// character in `shaped`. The style of the first character stands for the whole run when sizes are
// computed.
void TextLayout::ShapeRun(int begin, int end, const FontFace& face, bool syntheticBold) const {
    runText.clear();
    for (int i = begin; i < end; ++i) {
        const char32_t c = parsed.characters[static_cast<size_t>(i)].codepoint;
        // Tabs and line feeds take a space's room; a line feed ends its line anyway.
        runText.push_back(c == U'\t' || c == U'\n' ? U' ' : c);
    }
    runGlyphs.clear();
    // Passing `begin` makes the cluster numbers indices into the whole text, as the loop over the
    // glyphs below expects.
    face.Shape(runText, static_cast<std::uint32_t>(begin), runGlyphs);

    const TextStyle& style = parsed.styles[static_cast<size_t>(parsed.characters[static_cast<size_t>(begin)].style)];
    const FontFace& main = font->primary();
    const float scale = style.size / static_cast<float>(face.unitsPerEm());
    const float mainScale = style.size / static_cast<float>(main.unitsPerEm());
    const int pixelSize = PixelSize(style.size, options.pixelsPerUnit);
    // Line metrics come from the main face for every character, so CJK and Latin lines are equally tall.
    for (int i = begin; i < end; ++i) {
        Shaped& s = shaped[static_cast<size_t>(i)];
        s.face = &face;
        s.ascender = static_cast<float>(main.ascender()) * mainScale;
        s.descender = static_cast<float>(main.descender()) * mainScale;
        // The descender is negative, so adding it removes the part below the baseline. In font
        // units, a line height of 1200 with ascender 900 and descender -200 leaves a gap of 100.
        s.lineGap = static_cast<float>(main.lineHeight() - main.ascender() + main.descender()) * mainScale;
    }
    // A character whose cluster another glyph already claimed keeps no glyph and no advance of its own.
    for (const ShapedGlyph& glyph : runGlyphs) {
        const int index = static_cast<int>(glyph.cluster);
        // Keeps a cluster outside this run from writing to another run's characters or past the
        // end of `shaped`.
        if (index < begin || index >= end) {
            continue;
        }
        Shaped& s = shaped[static_cast<size_t>(index)];
        // The first glyph of a cluster supplies the bitmap and offsets. A later one replaces them
        // only while the character still has neither a bitmap nor any advance.
        if (!s.glyph.hasBitmap && s.advance == 0.0f) {
            s.xOffset = static_cast<float>(glyph.xOffset) * scale;
            s.yOffset = static_cast<float>(glyph.yOffset) * scale;
            if (!IsInvisible(parsed.characters[static_cast<size_t>(index)].codepoint)) {
                s.glyph = font->atlas().Get(face, glyph.glyphIndex, pixelSize, syntheticBold);
            }
        }
        // Advances of all glyphs in the cluster add up on its character, so the pen moves by their
        // full width.
        s.advance += static_cast<float>(glyph.xAdvance) * scale;
    }
    for (int i = begin; i < end; ++i) {
        // A tab was shaped as a space, so it ends up four spaces wide: a space of 9 units gives a
        // tab of 36. It is a fixed width, not a jump to a tab stop.
        if (parsed.characters[static_cast<size_t>(i)].codepoint == U'\t') {
            shaped[static_cast<size_t>(i)].advance *= 4.0f;
        }
    }
}

// Splits the characters into lines no wider than `width`: after spaces, between CJK characters, at
// line feeds, and inside a word only when the word alone is wider than the line.
void TextLayout::BreakLines(float width, bool wrap, std::vector<Line>& out) const {
    // Walks the characters with a pen at x and remembers the latest place where a break is
    // allowed. The lines it writes are contiguous and cover every character, with spaces and line
    // feeds belonging to the line they end. Only `shaped` advances and code points are read, so
    // Shape must have run.
    out.clear();
    const auto& chars = parsed.characters;
    const int count = static_cast<int>(chars.size());
    const float limit = wrap ? width + FitSlack : Unlimited;
    int lineStart = 0;
    int lastBreak = -1;
    float x = 0.0f;
    float inkWidth = 0.0f;
    // Stores the current line and resets the state for the next one. The width stored is inkWidth,
    // so it must be final before the call.
    const auto endLine = [&](int last, int next) {
        out.push_back({lineStart, last, inkWidth});
        lineStart = next;
        lastBreak = -1;
        x = 0.0f;
        inkWidth = 0.0f;
    };
    int i = 0;
    while (i < count) {
        const char32_t c = chars[static_cast<size_t>(i)].codepoint;
        if (i > lineStart) {
            const char32_t previous = chars[static_cast<size_t>(i - 1)].codepoint;
            const bool afterSpace = LineBreaking::IsWhitespace(previous) && !LineBreaking::IsWhitespace(c);
            if (afterSpace || LineBreaking::CanBreakBetween(previous, c)) {
                lastBreak = i;
            }
        }
        const float right = x + shaped[static_cast<size_t>(i)].advance;
        const bool space = LineBreaking::IsWhitespace(c);
        // A space never triggers a wrap, so trailing spaces may hang past the limit. The first
        // character of a line does not either, which gives every line at least one character and
        // keeps the loop moving even in a rectangle narrower than a glyph.
        if (!space && right > limit && i > lineStart) {
            // With every character 10 wide and a width of 50, "aaa bbb" reaches 60 at index 5. The
            // last break is 4, so the line keeps 0..3 with an ink width of 30, and the walk
            // resumes at index 4 with the pen at zero. Without a break point the word is cut
            // before the character that did not fit.
            const int breakAt = lastBreak > lineStart ? lastBreak : i;
            // Measure the kept part again: the ink ends at its last character that is not a space.
            float pen = 0.0f;
            float ink = 0.0f;
            for (int k = lineStart; k < breakAt; ++k) {
                pen += shaped[static_cast<size_t>(k)].advance;
                if (!LineBreaking::IsWhitespace(chars[static_cast<size_t>(k)].codepoint)) {
                    ink = pen;
                }
            }
            inkWidth = ink;
            endLine(breakAt - 1, breakAt);
            i = breakAt;
            continue;
        }
        x = right;
        if (!space) {
            inkWidth = x;
        }
        ++i;
        // The index has already moved on, so the line feed at i - 1 becomes the last character of
        // the line it ends.
        if (c == U'\n') {
            endLine(i - 1, i);
        }
    }
    // Closes the unfinished last line. A final line feed instead adds an empty line whose last
    // index is below its first: "ab\n" gives 0..2 and then first 3, last 2. Empty text produces no
    // lines.
    if (lineStart < count || (count > 0 && chars.back().codepoint == U'\n')) {
        out.push_back({lineStart, count - 1, inkWidth});
    }
}

// The tallest character decides, so a larger size tag anywhere in the line, even on a space,
// raises the whole line.
float TextLayout::LineAscender(const Line& line) const {
    float ascender = 0.0f;
    for (int i = line.first; i <= line.last; ++i) {
        ascender = std::max(ascender, shaped[static_cast<size_t>(i)].ascender);
    }
    if (line.last < line.first && !shaped.empty()) {
        ascender = shaped.back().ascender; // the empty line after a final line feed
    }
    return ascender;
}

// Descenders are negative, so the lowest one is the minimum.
float TextLayout::LineDescender(const Line& line) const {
    float descender = 0.0f;
    for (int i = line.first; i <= line.last; ++i) {
        descender = std::min(descender, shaped[static_cast<size_t>(i)].descender);
    }
    if (line.last < line.first && !shaped.empty()) {
        descender = shaped.back().descender;
    }
    return descender;
}

// Breaks the lines at the rectangle's width, stacks them from the top, applies the overflow mode and
// aligns what is kept.
void TextLayout::Place() const {
    BreakLines(area.width, options.wordWrapping, lines);
    const size_t lineCount = lines.size();
    info.lineInfo.assign(lineCount, LineInfo{});
    // A lineSpacing of 50 at font size 36 adds 18 units between baselines. It uses the base size,
    // so size tags do not change it.
    const float spacing = options.lineSpacing * 0.01f * options.fontSize;
    float baseline = 0.0f;
    float widest = 0.0f;
    for (size_t k = 0; k < lineCount; ++k) {
        LineInfo& line = info.lineInfo[k];
        line.ascender = LineAscender(lines[k]);
        line.descender = LineDescender(lines[k]);
        if (k == 0) {
            // The text's top is 0 and y points up, so baselines are negative from here on.
            baseline = -line.ascender;
        } else {
            const LineInfo& above = info.lineInfo[k - 1];
            float gap = 0.0f;
            for (int i = lines[k - 1].first; i <= lines[k - 1].last; ++i) {
                gap = std::max(gap, shaped[static_cast<size_t>(i)].lineGap);
            }
            // With an ascender of 30, a descender of -8, a gap of 2 and no extra spacing, the step
            // is 8 + 2 + 30 = 40, so the first two baselines are -30 and -70.
            baseline -= -above.descender + gap + line.ascender + spacing;
        }
        line.baseline = baseline; // relative to the text's top until PlaceLines
        widest = std::max(widest, lines[k].width);
    }
    // Distance from the text's top down to the bottom of line k; a baseline of -70 with a
    // descender of -8 gives 78. It holds only until PlaceLines moves the baselines into rectangle
    // space, so the heights must be taken before that call.
    const auto bottomOf = [&](size_t k) { return -(info.lineInfo[k].baseline + info.lineInfo[k].descender); };
    fullHeight = lineCount == 0 ? 0.0f : bottomOf(lineCount - 1);
    // With wrapping on only the height is tested, so a single character wider than the rectangle
    // does not count as overflow.
    overflowing = fullHeight > area.height + FitSlack || (!options.wordWrapping && widest > area.width + FitSlack);

    size_t kept = lineCount;
    if (options.overflowMode != TextOverflowModes::Overflow) {
        kept = 0;
        // Counts whole lines only: bottoms at 38, 78 and 118 in a height of 100 keep two lines.
        while (kept < lineCount && bottomOf(kept) <= area.height + FitSlack) {
            ++kept;
        }
        kept = std::max<size_t>(kept, lineCount > 0 ? 1 : 0); // a label too small still shows its first line
    }
    // Alignment uses the height of the kept lines, so truncated text is centred by what remains
    // visible.
    const float textHeight = kept == 0 ? 0.0f : bottomOf(kept - 1);
    PlaceLines(textHeight, static_cast<int>(kept));
    ellipses.clear();
    if (options.overflowMode == TextOverflowModes::Ellipsis) {
        ApplyEllipsis(static_cast<int>(kept));
    }
}

// Turns the relative lines into final positions and fills the character, line and link results.
// Lines from keptLines on are positioned too but marked as truncated. It adds to the baselines, so
// it may run only once for each time Place rebuilds them.
void TextLayout::PlaceLines(float textHeight, int keptLines) const {
    const int count = static_cast<int>(parsed.characters.size());
    info.characterCount = count;
    info.characterInfo.resize(static_cast<size_t>(count));
    info.lineCount = static_cast<int>(lines.size());
    float top = area.yMax();
    if (options.verticalAlignment == VerticalAlignment::Middle) {
        // When the text is taller than the rectangle this is negative and raises the top: a height
        // of 50 with 78 of text moves it up by 14, so it sticks out equally at both ends.
        top -= (area.height - textHeight) * 0.5f;
    } else if (options.verticalAlignment == VerticalAlignment::Bottom) {
        top -= area.height - textHeight;
    }
    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        LineInfo& lineInfo = info.lineInfo[k];
        lineInfo.baseline += top;
        lineInfo.firstCharacterIndex = line.first;
        lineInfo.lastCharacterIndex = line.last;
        lineInfo.characterCount = line.last - line.first + 1;
        lineInfo.width = line.width;
        // The line width leaves out trailing spaces, so they do not pull centred or right-aligned
        // text to the left.
        float x = area.xMin();
        if (options.horizontalAlignment == HorizontalAlignment::Center) {
            x += (area.width - line.width) * 0.5f;
        } else if (options.horizontalAlignment == HorizontalAlignment::Right) {
            x += area.width - line.width;
        }
        for (int i = line.first; i <= line.last; ++i) {
            const Shaped& s = shaped[static_cast<size_t>(i)];
            const StyledCharacter& c = parsed.characters[static_cast<size_t>(i)];
            const TextStyle& style = parsed.styles[static_cast<size_t>(c.style)];
            CharacterInfo& ci = info.characterInfo[static_cast<size_t>(i)];
            // The vector keeps old entries when resized, so each one is reset; this also clears
            // truncation marks from an earlier placement.
            ci = CharacterInfo{};
            ci.character = c.codepoint;
            ci.index = c.sourceIndex;
            ci.lineNumber = static_cast<int>(k);
            ci.linkIndex = style.link;
            ci.isTruncated = static_cast<int>(k) >= keptLines;
            ci.pointSize = style.size;
            ci.origin = x;
            ci.xAdvance = s.advance;
            ci.baseLine = lineInfo.baseline;
            ci.ascender = lineInfo.baseline + lineInfo.ascender;
            ci.descender = lineInfo.baseline + lineInfo.descender;
            // Glyph bitmaps are measured in atlas pixels, and this factor brings them back to
            // rectangle units. The shaping offsets are already in those units and must not be
            // scaled again.
            const float unit = 1.0f / options.pixelsPerUnit;
            const float left = x + s.xOffset + static_cast<float>(s.glyph.left) * unit;
            const float upper = ci.baseLine + s.yOffset + static_cast<float>(s.glyph.top) * unit;
            const float lower = upper - static_cast<float>(s.glyph.height) * unit;
            const float right = left + static_cast<float>(s.glyph.width) * unit;
            const float lean = style.italic ? ItalicSlant : 0.0f;
            // Each corner shifts by its height above the baseline times the lean: a top edge 20
            // above moves 4 to the right, a bottom edge 5 below moves 1 to the left. The baseline
            // stays put and the advance is unchanged.
            ci.bottomLeft = {left + (lower - ci.baseLine) * lean, lower};
            ci.bottomRight = {right + (lower - ci.baseLine) * lean, lower};
            ci.topLeft = {left + (upper - ci.baseLine) * lean, upper};
            ci.topRight = {right + (upper - ci.baseLine) * lean, upper};
            x += s.advance;
        }
    }
    info.linkCount = static_cast<int>(parsed.links.size());
    info.linkInfo.resize(parsed.links.size());
    for (size_t k = 0; k < parsed.links.size(); ++k) {
        info.linkInfo[k].linkId = parsed.links[k].id;
        info.linkInfo[k].linkTextfirstCharacterIndex = parsed.links[k].firstCharacter;
        info.linkInfo[k].linkTextLength = parsed.links[k].characterCount;
    }
}

// Cuts the last kept line (after dropped lines) and, without wrap, every line wider than the
// rectangle, so that the line with "…" after it fits; the cut characters count as truncated.
void TextLayout::ApplyEllipsis(int keptLines) const {
    // Needs the origins and corners PlaceLines has written, since it marks and shifts them in
    // place.
    for (int k = 0; k < keptLines; ++k) {
        const Line& line = lines[static_cast<size_t>(k)];
        const bool lastOfCut = k == keptLines - 1 && keptLines < static_cast<int>(lines.size());
        const bool tooWide = !options.wordWrapping && line.width > area.width + FitSlack;
        if (!lastOfCut && !tooWide) {
            continue;
        }
        int keep = line.last;
        float pen = 0.0f;
        for (int i = line.first; i <= line.last; ++i) {
            pen += shaped[static_cast<size_t>(i)].advance;
        }
        // Drops characters from the end until the ellipsis fits and does not follow a space. With
        // a width of 100, an ellipsis of 10 and twelve characters of 10 each, the pen goes from
        // 120 to 90 and nine characters stay. If nothing fits, keep ends up one below line.first
        // and the ellipsis stands alone.
        while (keep >= line.first &&
               (pen + ellipsisAdvance > area.width + FitSlack ||
                LineBreaking::IsWhitespace(parsed.characters[static_cast<size_t>(keep)].codepoint))) {
            pen -= shaped[static_cast<size_t>(keep)].advance;
            --keep;
        }
        for (int i = keep + 1; i <= line.last; ++i) {
            info.characterInfo[static_cast<size_t>(i)].isTruncated = true;
        }
        // Re-align the shortened line.
        const float width = pen + ellipsisAdvance;
        float x = area.xMin();
        if (options.horizontalAlignment == HorizontalAlignment::Center) {
            x += (area.width - width) * 0.5f;
        } else if (options.horizontalAlignment == HorizontalAlignment::Right) {
            x += area.width - width;
        }
        // The whole line moves by one distance, measured at its first character, so the spacing
        // between characters is kept. Truncated characters move along with it.
        const float shift =
            line.first <= line.last ? x - info.characterInfo[static_cast<size_t>(line.first)].origin : 0.0f;
        for (int i = line.first; i <= line.last; ++i) {
            CharacterInfo& ci = info.characterInfo[static_cast<size_t>(i)];
            ci.origin += shift;
            for (Vector2* corner : {&ci.bottomLeft, &ci.topLeft, &ci.topRight, &ci.bottomRight}) {
                corner->x += shift;
            }
        }
        info.lineInfo[static_cast<size_t>(k)].width = width;
        // The ellipsis takes the colour of the last kept character, or of the line's first one
        // when none was kept.
        const int style =
            keep >= line.first
                ? parsed.characters[static_cast<size_t>(keep)].style
                : (line.first <= line.last ? parsed.characters[static_cast<size_t>(line.first)].style : 0);
        ellipses.push_back({keep, {x + pen, info.lineInfo[static_cast<size_t>(k)].baseline}, style});
    }
}

// Rebuilds colours, visibility and quads from the placed characters without moving anything.
// Clearing the vectors keeps their capacity, so a repeated rebuild of a similar size need not
// allocate.
void TextLayout::BuildMesh() const {
    GlyphAtlas& atlas = font->atlas();
    atlas.ApplyChanges();
    // Read after ApplyChanges, so AtlasGrew compares later generations with the one these texture
    // coordinates were made for.
    builtGeneration = atlas.generation();
    info.meshInfo.resize(1);
    info.meshInfo[0].texture = atlas.texture();
    info.meshInfo[0].vertices.clear();
    info.meshInfo[0].indices.clear();
    for (LineInfo& line : info.lineInfo) {
        line.visibleCharacterCount = 0;
    }
    for (size_t i = 0; i < info.characterInfo.size(); ++i) {
        CharacterInfo& ci = info.characterInfo[i];
        const Shaped& s = shaped[i];
        const TextStyle& look = parsed.styles[static_cast<size_t>(parsed.characters[i].style)];
        Color color = options.color;
        if (look.hasColor) {
            // A tag sets the colour; the text's own alpha still applies so a fading text fades whole.
            color = Color(look.color.r, look.color.g, look.color.b, look.color.a * options.color.a);
        }
        ci.color = color;
        // The limit compares character indices, so 3 shows at most characters 0 to 2, and a space
        // among them uses up one of the three.
        ci.isVisible =
            !ci.isTruncated && s.glyph.hasBitmap && !IsInvisible(ci.character) && static_cast<int>(i) < maxVisible;
        if (ci.isVisible) {
            AddQuad(ci, s.glyph);
            ++info.lineInfo[static_cast<size_t>(ci.lineNumber)].visibleCharacterCount;
        }
    }
    for (const Ellipsis& ellipsis : ellipses) {
        // The ellipsis appears together with the character before it, so text revealed step by
        // step does not show it early.
        if (ellipsis.afterCharacter >= maxVisible || !ellipsisGlyph.hasBitmap) {
            continue;
        }
        CharacterInfo dot;
        const float unit = 1.0f / options.pixelsPerUnit;
        // The pen already lies on the line's baseline after the kept characters, so only the
        // glyph's own bearings are added. The ellipsis is not slanted in italic text.
        const float left = ellipsis.pen.x + static_cast<float>(ellipsisGlyph.left) * unit;
        const float upper = ellipsis.pen.y + static_cast<float>(ellipsisGlyph.top) * unit;
        const float lower = upper - static_cast<float>(ellipsisGlyph.height) * unit;
        const float right = left + static_cast<float>(ellipsisGlyph.width) * unit;
        dot.bottomLeft = {left, lower};
        dot.topLeft = {left, upper};
        dot.topRight = {right, upper};
        dot.bottomRight = {right, lower};
        const TextStyle& look =
            parsed.styles.empty() ? TextStyle{} : parsed.styles[static_cast<size_t>(ellipsis.style)];
        dot.color = look.hasColor ? Color(look.color.r, look.color.g, look.color.b, look.color.a * options.color.a)
                                  : options.color;
        AddQuad(dot, ellipsisGlyph);
    }
}

// Appends one quad to the single mesh. The atlas is asked for the texture rectangle here instead
// of during shaping, because growth of the atlas moves it.
void TextLayout::AddQuad(const CharacterInfo& ci, const AtlasGlyph& glyph) const {
    TextMeshInfo& mesh = info.meshInfo[0];
    const Color base = ci.color;
    const VertexGradient& g = options.colorGradient;
    const bool gradient = options.enableVertexGradient;
    const auto tint = [&](Color corner) { return Color32(gradient ? base * corner : base); };
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    const Rect uv = font->atlas().UvOf(glyph);
    mesh.vertices.push_back({ci.bottomLeft, {uv.xMin(), uv.yMin()}, tint(g.bottomLeft)});
    mesh.vertices.push_back({ci.topLeft, {uv.xMin(), uv.yMax()}, tint(g.topLeft)});
    mesh.vertices.push_back({ci.topRight, {uv.xMax(), uv.yMax()}, tint(g.topRight)});
    mesh.vertices.push_back({ci.bottomRight, {uv.xMax(), uv.yMin()}, tint(g.bottomRight)});
    // Two triangles share the diagonal from bottom-left to top-right. The second quad starts at
    // vertex 4 and gets the indices 4, 5, 6, 6, 7, 4, so the order of the four vertices above must
    // not change.
    for (std::uint32_t offset : {0u, 1u, 2u, 2u, 3u, 0u}) {
        mesh.indices.push_back(first + offset);
    }
}

} // namespace Engine
