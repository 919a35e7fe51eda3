#include "engine/text/FontFace.h"

#include <atomic>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace detail {
struct FontFaceHandles {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    int pixelSize = 0; // the size FT_Set_Pixel_Sizes was last called with
};
} // namespace detail

namespace {

// One FreeType library for the run. Faces are used from the main thread only, as FreeType asks. Never
// closed: texts in scenes that are torn down at exit close their faces after anything with static
// lifetime made after the scene store (this library is made at the first font) would be gone.
FT_Library Library() {
    static const FT_Library library = [] {
        FT_Library opened = nullptr;
        return FT_Init_FreeType(&opened) == 0 ? opened : nullptr;
    }();
    return library;
}

std::atomic<int> nextFaceId{1};

// Ligatures would merge characters into one glyph; the typewriter reveal and link boxes count
// characters, so every character keeps its own glyph. Kerning stays on.
const hb_feature_t NoLigatures[] = {
    {HB_TAG('l', 'i', 'g', 'a'), 0, 0, static_cast<unsigned>(-1)},
    {HB_TAG('c', 'l', 'i', 'g'), 0, 0, static_cast<unsigned>(-1)},
};

} // namespace

FontFace::FontFace(std::string path) : filePath(std::move(path)), handles(std::make_unique<detail::FontFaceHandles>()) {
    FT_Library library = Library();
    if (library == nullptr) {
        throw IOException("FreeType could not be initialised, so the font '" + filePath + "' cannot be opened");
    }
    if (FT_New_Face(library, filePath.c_str(), 0, &handles->face) != 0) {
        throw IOException("Cannot open the font file '" + filePath + "': missing or not a font FreeType reads");
    }
    FT_Face face = handles->face;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        throw IOException("The font file '" + filePath + "' has no outlines; only scalable fonts are supported");
    }
    family = face->family_name != nullptr ? face->family_name : "";
    bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    emUnits = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    ascent = face->ascender;
    descent = face->descender;
    lineGapHeight = face->height > 0 ? face->height : ascent - descent;

    // HarfBuzz reads the file on its own with its OpenType functions, in font units, so shaping is
    // independent of the size FreeType last rasterised at; callers scale.
    hb_blob_t* blob = hb_blob_create_from_file(filePath.c_str());
    hb_face_t* shapingFace = hb_face_create(blob, 0);
    handles->font = hb_font_create(shapingFace);
    hb_face_destroy(shapingFace);
    hb_blob_destroy(blob);
    hb_font_set_scale(handles->font, emUnits, emUnits);
    handles->buffer = hb_buffer_create();
    faceId = nextFaceId.fetch_add(1);
}

FontFace::~FontFace() {
    if (handles->buffer != nullptr) {
        hb_buffer_destroy(handles->buffer);
    }
    if (handles->font != nullptr) {
        hb_font_destroy(handles->font);
    }
    if (handles->face != nullptr) {
        FT_Done_Face(handles->face);
    }
}

std::uint32_t FontFace::GlyphIndex(char32_t codepoint) const {
    return FT_Get_Char_Index(handles->face, codepoint);
}

void FontFace::Shape(std::span<const char32_t> text, std::uint32_t clusterBase, std::vector<ShapedGlyph>& out) const {
    if (text.empty()) {
        return;
    }
    hb_buffer_t* buffer = handles->buffer;
    hb_buffer_reset(buffer);
    for (size_t i = 0; i < text.size(); ++i) {
        hb_buffer_add(buffer, text[i], clusterBase + static_cast<std::uint32_t>(i));
    }
    hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
    hb_buffer_guess_segment_properties(buffer);
    // Lines are laid out left to right; right-to-left scripts are not among the game's languages.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_shape(handles->font, buffer, NoLigatures, 2);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        out.push_back({infos[i].codepoint, infos[i].cluster, positions[i].x_advance, positions[i].x_offset,
                       positions[i].y_offset});
    }
}

GlyphBitmap FontFace::Rasterize(std::uint32_t glyphIndex, int pixelSize, bool embolden) const {
    GlyphBitmap bitmap;
    FT_Face face = handles->face;
    if (pixelSize <= 0) {
        return bitmap;
    }
    if (handles->pixelSize != pixelSize) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            return bitmap;
        }
        handles->pixelSize = pixelSize;
    }
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) {
        return bitmap;
    }
    FT_GlyphSlot slot = face->glyph;
    if (embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // About a sixteenth of an em, in 26.6 fixed point.
        FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(pixelSize * 64 / 16));
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return bitmap;
    }
    const FT_Bitmap& source = slot->bitmap;
    bitmap.width = static_cast<int>(source.width);
    bitmap.height = static_cast<int>(source.rows);
    bitmap.left = slot->bitmap_left;
    bitmap.top = slot->bitmap_top;
    bitmap.coverage.resize(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height));
    for (int row = 0; row < bitmap.height; ++row) {
        const unsigned char* from = source.buffer + static_cast<std::ptrdiff_t>(row) * source.pitch;
        std::memcpy(bitmap.coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(bitmap.width), from,
                    static_cast<size_t>(bitmap.width));
    }
    return bitmap;
}

} // namespace Engine
