/*
 * Packs glyph coverage into a pixel buffer in memory and mirrors it into one Alpha8 texture. Get
 * looks a glyph up by a packed key; on a miss it rasterises the glyph, reserves a spot through
 * Place and copies the rows into the buffer. Nothing reaches the texture until ApplyChanges, which
 * acts on the changed and resized flags. Collect a text's glyphs before asking UvOf, since a later
 * Get may grow the atlas.
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/image/Texture2D.h"
#include "engine/text/FontFace.h"

namespace Engine {

namespace {

// A texel of empty space around each glyph so bilinear sampling never bleeds a neighbour in.
constexpr int Padding = 1;

// From the top bit down: 15 bits of face id, one embolden bit, 16 bits of size, 32 bits of glyph
// index. The clamp keeps a huge size from spilling into the embolden bit.
std::uint64_t KeyOf(const FontFace& face, std::uint32_t glyphIndex, int pixelSize, bool embolden) {
    const auto faceBits = static_cast<std::uint64_t>(face.id() & 0x7fff);
    const auto sizeBits = static_cast<std::uint64_t>(std::clamp(pixelSize, 0, 0xffff));
    return (faceBits << 49) | (static_cast<std::uint64_t>(embolden) << 48) | (sizeBits << 32) | glyphIndex;
}

} // namespace

GlyphAtlas::GlyphAtlas() : pixels(static_cast<size_t>(PageWidth) * InitialHeight, 0) {}

GlyphAtlas::~GlyphAtlas() = default;

const AtlasGlyph& GlyphAtlas::Get(const FontFace& face, std::uint32_t glyphIndex, int pixelSize, bool embolden) {
    const std::uint64_t key = KeyOf(face, glyphIndex, pixelSize, embolden);
    if (auto found = glyphs.find(key); found != glyphs.end()) {
        return found->second;
    }
    AtlasGlyph glyph;
    const GlyphBitmap bitmap = face.Rasterize(glyphIndex, pixelSize, embolden);
    int x = 0;
    int y = 0;
    if (bitmap.width > 0 && bitmap.height > 0 && Place(bitmap.width, bitmap.height, x, y)) {
        // Bitmaps come top row first; the texture's row 0 is the bottom one.
        for (int row = 0; row < bitmap.height; ++row) {
            // With y = 1 and height 10, bitmap row 0 lands in texture row 10 and row 9 in row 1.
            const int textureRow = y + bitmap.height - 1 - row;
            std::copy_n(bitmap.coverage.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width, bitmap.width,
                        pixels.begin() + static_cast<std::ptrdiff_t>(textureRow) * PageWidth + x);
        }
        changed = true;
        glyph = {true, x, y, bitmap.width, bitmap.height, bitmap.left, bitmap.top};
    } else {
        glyph.left = bitmap.left;
        glyph.top = bitmap.top;
    }
    // Glyphs without a bitmap are stored too, so they are not rasterised again. Nothing is erased
    // and unordered_map keeps references valid across rehashing, so the result survives later
    // calls.
    return glyphs.emplace(key, glyph).first->second;
}

// Shelf packing: glyphs of a text have similar heights, so rows of them waste little.
bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
    const int paddedWidth = width + 2 * Padding;
    const int paddedHeight = height + 2 * Padding;
    if (paddedWidth > PageWidth) {
        return false;
    }
    if (shelfX + paddedWidth > PageWidth) {
        shelfY += shelfHeight;
        shelfX = 0;
        shelfHeight = 0;
    }
    // One doubling may not be enough for a tall glyph, hence the loop.
    while (shelfY + paddedHeight > atlasHeight) {
        if (atlasHeight * 2 > Texture2D::MaxSize) {
            if (!warnedFull) {
                Debug::LogWarning("The glyph atlas is full (" + std::to_string(PageWidth) + "x" +
                                  std::to_string(atlasHeight) + "); new glyphs are not drawn");
                warnedFull = true;
            }
            return false;
        }
        // New rows go on top, so every glyph keeps its texels.
        atlasHeight *= 2;
        pixels.resize(static_cast<size_t>(PageWidth) * static_cast<size_t>(atlasHeight), 0);
        resized = true;
        ++sizeGeneration;
    }
    x = shelfX + Padding;
    y = shelfY + Padding;
    shelfX += paddedWidth;
    shelfHeight = std::max(shelfHeight, paddedHeight);
    return true;
}

const std::shared_ptr<Texture2D>& GlyphAtlas::texture() {
    if (!atlasTexture) {
        atlasTexture = std::make_shared<Texture2D>(PageWidth, atlasHeight, TextureFormat::Alpha8, false);
        atlasTexture->SetName("Glyph atlas");
        atlasTexture->SetFilterMode(FilterMode::Bilinear);
        atlasTexture->SetWrapMode(TextureWrapMode::Clamp);
        // The new texture holds no glyphs yet, so the next ApplyChanges has to upload the whole
        // buffer.
        changed = true;
        resized = false;
    }
    return atlasTexture;
}

bool GlyphAtlas::ApplyChanges() {
    const std::shared_ptr<Texture2D>& target = texture();
    if (!changed && !resized) {
        return false;
    }
    // The texture must be resized before the upload, because the buffer already has the new
    // height.
    if (resized) {
        target->Reinitialize(PageWidth, atlasHeight, TextureFormat::Alpha8, false);
        resized = false;
    }
    target->LoadRawTextureData(pixels);
    target->Apply(false);
    changed = false;
    return true;
}

// Growth changes only the vertical scale: y = 64 gives 0.25 at height 256 and 0.125 at 512.
Rect GlyphAtlas::UvOf(const AtlasGlyph& glyph) const {
    const float scaleX = 1.0f / static_cast<float>(PageWidth);
    const float scaleY = 1.0f / static_cast<float>(atlasHeight);
    return {static_cast<float>(glyph.x) * scaleX, static_cast<float>(glyph.y) * scaleY,
            static_cast<float>(glyph.width) * scaleX, static_cast<float>(glyph.height) * scaleY};
}

} // namespace Engine
