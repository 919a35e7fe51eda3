#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/text/GlyphAtlas.h"

namespace Engine {

class FontFace;

// A typeface for text: a chain of faces tried in order for each character (the first face, then its
// fallbacks, so CJK text drawn in a Latin font takes its glyphs from a CJK face), an optional bold chain,
// and the glyph atlas its texts draw from. Shared by every text that uses it (shared_ptr), main thread
// only.
class Font : public Object {
public:
    // Which face draws a character, and whether its bold is synthesised.
    struct FaceChoice {
        const FontFace* face = nullptr;
        bool syntheticBold = false;
    };

    // Throws ArgumentException when `regular` is empty. `bold` may be empty, or shorter: a character
    // whose bold face is missing is drawn from its regular face, emboldened.
    Font(std::string name, std::vector<std::shared_ptr<FontFace>> regular,
         std::vector<std::shared_ptr<FontFace>> bold = {});
    ~Font() override;

    // DejaVu Sans with Droid Sans Fallback for CJK, found through fontconfig once per run. When DejaVu
    // Sans is missing, fontconfig's sans-serif stands in (logged once). Throws IOException without any
    // font at all.
    [[nodiscard]] static std::shared_ptr<Font> Default();

    // Families found through fontconfig, the first is the main face and the rest its fallbacks.
    // Families that are not installed are skipped; throws IOException when none is.
    [[nodiscard]] static std::shared_ptr<Font> FromFamilies(std::string name, std::span<const std::string> families);

    // The face metrics of lines come from the main regular face.
    [[nodiscard]] const FontFace& primary() const { return *regularFaces.front(); }
    // The first face (bold chain first when bold) that has the code point; the main face when none has.
    [[nodiscard]] FaceChoice FaceFor(char32_t codepoint, bool bold) const;
    // The face of a chosen character's neighbours that have no glyph of their own (spaces, controls).
    [[nodiscard]] FaceChoice MainFace(bool bold) const;

    [[nodiscard]] GlyphAtlas& atlas() { return glyphAtlas; }
    [[nodiscard]] const GlyphAtlas& atlas() const { return glyphAtlas; }

private:
    std::vector<std::shared_ptr<FontFace>> regularFaces;
    std::vector<std::shared_ptr<FontFace>> boldFaces; // index i is the bold cut of regularFaces[i], or null
    GlyphAtlas glyphAtlas;
};

} // namespace Engine
