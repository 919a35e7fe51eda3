#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

namespace detail {
struct FontFaceHandles;
}

// One glyph as HarfBuzz placed it, in font units (divide by unitsPerEm() and multiply by the size).
// `cluster` is the index of the first character it belongs to, as handed to Shape.
struct ShapedGlyph {
    std::uint32_t glyphIndex = 0;
    std::uint32_t cluster = 0;
    std::int32_t xAdvance = 0;
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;
};

// A glyph's coverage bitmap (one byte per pixel, top row first) and where it sits relative to the pen
// position on the baseline, in pixels (y up).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> coverage;
};

// One font file opened with FreeType and shaped with HarfBuzz. Main thread only. Held by shared_ptr:
// the faces of a file are shared by every font that uses it and never change after opening.
class FontFace {
public:
    // Throws IOException naming the path when the file cannot be opened as a font.
    explicit FontFace(std::string path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    [[nodiscard]] const std::string& path() const { return filePath; }
    [[nodiscard]] const std::string& familyName() const { return family; }
    [[nodiscard]] bool isBold() const { return bold; }
    // Unique per opened face for the run; glyph atlases key on it.
    [[nodiscard]] int id() const { return faceId; }

    // Line metrics in font units: ascender (positive), descender (negative), line height (baseline to
    // baseline, including the gap).
    [[nodiscard]] int unitsPerEm() const { return emUnits; }
    [[nodiscard]] int ascender() const { return ascent; }
    [[nodiscard]] int descender() const { return descent; }
    [[nodiscard]] int lineHeight() const { return lineGapHeight; }

    // 0 when the face has no glyph for the code point.
    [[nodiscard]] std::uint32_t GlyphIndex(char32_t codepoint) const;

    // Shapes left to right with kerning and without ligatures, so that each character keeps its own
    // glyph. The cluster of character i is clusterBase + i. Appends to `out`.
    void Shape(std::span<const char32_t> text, std::uint32_t clusterBase, std::vector<ShapedGlyph>& out) const;

    // Rasterises at a pixel size; `embolden` thickens the outline for faces without a bold cut.
    [[nodiscard]] GlyphBitmap Rasterize(std::uint32_t glyphIndex, int pixelSize, bool embolden) const;

private:
    std::string filePath;
    std::string family;
    std::unique_ptr<detail::FontFaceHandles> handles;
    int faceId = 0;
    int emUnits = 2048;
    int ascent = 0;
    int descent = 0;
    int lineGapHeight = 0;
    bool bold = false;
};

} // namespace Engine
