#include "engine/text/GlyphAtlas.h"

#include <algorithm>

#include "engine/image/Texture2D.h"
#include "engine/text/FontFace.h"

namespace Engine {

namespace {

// A texel of empty space around each glyph so bilinear sampling never bleeds a neighbour in.
constexpr int Padding = 1;

std::uint64_t KeyOf(const FontFace& face, std::uint32_t glyphIndex, int pixelSize, bool embolden) {
    const auto faceBits = static_cast<std::uint64_t>(face.id() & 0x7fff);
    const auto sizeBits = static_cast<std::uint64_t>(std::clamp(pixelSize, 0, 0xffff));
    return (faceBits << 49) | (static_cast<std::uint64_t>(embolden) << 48) | (sizeBits << 32) | glyphIndex;
}

} // namespace

GlyphAtlas::GlyphAtlas() = default;
GlyphAtlas::~GlyphAtlas() = default;

const AtlasGlyph& GlyphAtlas::Get(const FontFace& face, std::uint32_t glyphIndex, int pixelSize, bool embolden) {
    const std::uint64_t key = KeyOf(face, glyphIndex, pixelSize, embolden);
    if (auto found = glyphs.find(key); found != glyphs.end()) {
        return found->second;
    }
    AtlasGlyph glyph;
    GlyphBitmap bitmap = face.Rasterize(glyphIndex, pixelSize, embolden);
    int pageIndex = 0;
    int x = 0;
    int y = 0;
    if (bitmap.width > 0 && bitmap.height > 0 && Place(bitmap.width, bitmap.height, pageIndex, x, y)) {
        Page& page = pages[pageIndex];
        // Bitmaps come top row first; the texture's row 0 is the bottom one.
        for (int row = 0; row < bitmap.height; ++row) {
            const int textureRow = y + bitmap.height - 1 - row;
            std::copy_n(bitmap.coverage.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width, bitmap.width,
                        page.pixels.begin() + static_cast<std::ptrdiff_t>(textureRow) * PageSize + x);
        }
        page.changed = true;
        constexpr float Scale = 1.0f / static_cast<float>(PageSize);
        glyph.page = pageIndex;
        glyph.uv = Rect(static_cast<float>(x) * Scale, static_cast<float>(y) * Scale,
                        static_cast<float>(bitmap.width) * Scale, static_cast<float>(bitmap.height) * Scale);
        glyph.width = bitmap.width;
        glyph.height = bitmap.height;
        glyph.left = bitmap.left;
        glyph.top = bitmap.top;
    }
    return glyphs.emplace(key, glyph).first->second;
}

bool GlyphAtlas::Place(int width, int height, int& pageIndex, int& x, int& y) {
    const int paddedWidth = width + 2 * Padding;
    const int paddedHeight = height + 2 * Padding;
    if (paddedWidth > PageSize || paddedHeight > PageSize) {
        return false;
    }
    // Shelf packing: glyphs of a text have similar heights, so rows of them waste little.
    if (!pages.empty()) {
        Page& page = pages.back();
        if (page.shelfX + paddedWidth > PageSize) {
            page.shelfY += page.shelfHeight;
            page.shelfX = 0;
            page.shelfHeight = 0;
        }
        if (page.shelfY + paddedHeight <= PageSize) {
            x = page.shelfX + Padding;
            y = page.shelfY + Padding;
            page.shelfX += paddedWidth;
            page.shelfHeight = std::max(page.shelfHeight, paddedHeight);
            pageIndex = static_cast<int>(pages.size()) - 1;
            return true;
        }
    }
    Page fresh;
    fresh.texture = std::make_shared<Texture2D>(PageSize, PageSize, TextureFormat::Alpha8, false);
    fresh.texture->SetName("Glyph atlas " + std::to_string(pages.size()));
    fresh.texture->SetFilterMode(FilterMode::Bilinear);
    fresh.texture->SetWrapMode(TextureWrapMode::Clamp);
    fresh.pixels.assign(static_cast<size_t>(PageSize) * PageSize, 0);
    fresh.shelfX = paddedWidth;
    fresh.shelfHeight = paddedHeight;
    pages.push_back(std::move(fresh));
    x = Padding;
    y = Padding;
    pageIndex = static_cast<int>(pages.size()) - 1;
    return true;
}

bool GlyphAtlas::ApplyChanges() {
    bool any = false;
    for (Page& page : pages) {
        if (page.changed) {
            page.texture->LoadRawTextureData(page.pixels);
            page.texture->Apply(false);
            page.changed = false;
            any = true;
        }
    }
    return any;
}

} // namespace Engine
