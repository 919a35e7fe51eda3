#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Rect.h"

namespace Engine {

class FontFace;
class Texture2D;

// Where one rasterised glyph sits: its atlas page, its rectangle there in normalised texture
// coordinates (y up, row 0 at the bottom as in Texture2D), and its bitmap's size and offset from the
// pen in pixels (y up). An empty glyph (a space) has no page (-1).
struct AtlasGlyph {
    int page = -1;
    Rect uv;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

// Glyph bitmaps packed into Alpha8 textures, one glyph per face, glyph index, pixel size and weight.
// Pages are added when one is full, so a text may draw from several textures. New glyphs reach the
// textures at ApplyChanges. Main thread only.
class GlyphAtlas {
public:
    static constexpr int PageSize = 1024;

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Rasterises the glyph on first use. A glyph larger than a page (a huge size) comes back empty.
    const AtlasGlyph& Get(const FontFace& face, std::uint32_t glyphIndex, int pixelSize, bool embolden);

    // Applies every page that gained glyphs since the last call; true when one did.
    bool ApplyChanges();

    [[nodiscard]] int pageCount() const { return static_cast<int>(pages.size()); }
    // Valid while the atlas lives; textures are shared with the meshes that draw from them.
    [[nodiscard]] const std::shared_ptr<Texture2D>& page(int index) const { return pages[index].texture; }
    [[nodiscard]] size_t glyphCount() const { return glyphs.size(); }

private:
    struct Page {
        std::shared_ptr<Texture2D> texture;
        std::vector<std::uint8_t> pixels; // the page's coverage, copied into the texture at ApplyChanges
        int shelfX = 0;
        int shelfY = 0;
        int shelfHeight = 0;
        bool changed = false;
    };

    bool Place(int width, int height, int& page, int& x, int& y);

    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs;
    std::vector<Page> pages;
};

} // namespace Engine
