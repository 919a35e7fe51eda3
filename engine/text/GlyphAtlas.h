#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Rect.h"

namespace Engine {

class FontFace;
class Texture2D;

// Where one rasterised glyph sits in the atlas: its bitmap's corner in texels (from the bottom left, as
// Texture2D counts rows), size, and offset from the pen in pixels (y up). A glyph without a bitmap (a
// space, or one that did not fit) has hasBitmap false.
struct AtlasGlyph {
    bool hasBitmap = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

// Glyph bitmaps of one font packed into a single Alpha8 texture, one per face, glyph index, pixel size
// and weight, so all texts of a font draw from one texture and batch together. The texture is
// PageWidth wide and grows in height (doubling, up to Texture2D::MaxSize) as glyphs arrive; glyphs keep
// their texels when it grows, but their texture coordinates change, which generation() tells.
// New glyphs reach the texture at ApplyChanges. Main thread only.
class GlyphAtlas {
public:
    static constexpr int PageWidth = 1024;
    static constexpr int InitialHeight = 256;

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Rasterises the glyph on first use. A glyph that no longer fits (the texture at its largest) comes
    // back without a bitmap, logged once.
    const AtlasGlyph& Get(const FontFace& face, std::uint32_t glyphIndex, int pixelSize, bool embolden);

    // Copies new glyphs into the texture and applies it; true when anything changed.
    bool ApplyChanges();

    // The glyph's rectangle in texture coordinates at the texture's current size.
    [[nodiscard]] Rect UvOf(const AtlasGlyph& glyph) const;
    // Changes whenever the texture grew (every texture coordinate handed out before is stale).
    [[nodiscard]] std::uint64_t generation() const { return sizeGeneration; }
    // Shared with the meshes that draw from it; created with the first glyph.
    [[nodiscard]] const std::shared_ptr<Texture2D>& texture();
    [[nodiscard]] int height() const { return atlasHeight; }
    [[nodiscard]] size_t glyphCount() const { return glyphs.size(); }

private:
    bool Place(int width, int height, int& x, int& y);

    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs;
    std::shared_ptr<Texture2D> atlasTexture;
    std::vector<std::uint8_t> pixels; // the coverage, copied into the texture at ApplyChanges
    int atlasHeight = InitialHeight;
    int shelfX = 0;
    int shelfY = 0;
    int shelfHeight = 0;
    bool changed = false;
    bool resized = false;
    bool warnedFull = false;
    std::uint64_t sizeGeneration = 0;
};

} // namespace Engine
