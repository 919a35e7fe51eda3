#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/text/FontFace.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/RichText.h"
#include "engine/text/TextInfo.h"

namespace Engine {

class Font;
class FontFace;

// What happens to text that does not fit its rectangle: drawn beyond it, cut after the last line that
// fits with "…" at the cut, or cut after the last line that fits.
enum class TextOverflowModes { Overflow, Ellipsis, Truncate };
enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

// A text's look and layout options. Sizes are in the rectangle's units (UI pixels at scale 1).
struct TextSettings {
    std::shared_ptr<Font> font; // none: Font::Default()
    float fontSize = 36.0f;
    bool bold = false;
    bool italic = false;
    Color color = Color::white;
    bool richText = true;
    bool wordWrapping = true;
    TextOverflowModes overflowMode = TextOverflowModes::Overflow;
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    // Extra space between lines, in hundredths of the font size (negative packs lines closer).
    float lineSpacing = 0.0f;
    bool enableVertexGradient = false;
    VertexGradient colorGradient;
    // Glyph pixels per rectangle unit (the canvas scale factor), so scaled UI text stays sharp.
    float pixelsPerUnit = 1.0f;

    bool operator==(const TextSettings&) const = default;
};

// Lays out one text: rich-text parsing, font fallback, shaping, word wrap, alignment, overflow and the
// glyph quads per atlas texture. Work is cached in three stages (shaping, lines, mesh) behind dirty
// flags, so a text nothing changed on costs one check per frame and allocates nothing; changing the
// colour or the visible-character count rebuilds only the mesh. Main thread only.
class TextLayout {
public:
    TextLayout();
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    [[nodiscard]] const std::string& text() const { return source; }
    void SetText(std::string_view text);
    [[nodiscard]] const TextSettings& settings() const { return options; }
    // The font size is kept within 0..1000 and the scale within (0, 16]; a scale that is not positive
    // counts as 1.
    void SetSettings(const TextSettings& settings);
    // The rectangle the text is laid out in (y up).
    [[nodiscard]] Rect rect() const { return area; }
    void SetRect(Rect rect);
    // Characters from this index on (tags do not count) are laid out but not drawn.
    [[nodiscard]] int maxVisibleCharacters() const { return maxVisible; }
    void SetMaxVisibleCharacters(int count);

    // Brings layout and mesh up to date; false when nothing had changed.
    bool Update();
    // Redoes every stage now, as after a font's atlas was rebuilt.
    void ForceMeshUpdate();

    // Each brings the layout up to date first. Valid until the next change.
    [[nodiscard]] const TextInfo& textInfo() const;
    // The widest line with no wrapping, and the height of all lines at the rectangle's width.
    [[nodiscard]] float preferredWidth() const;
    [[nodiscard]] float preferredHeight() const;
    // True when the text is taller or (without wrap) wider than its rectangle.
    [[nodiscard]] bool isTextOverflowing() const;
    // Incremented whenever the mesh changes; a graphic rebuilds its geometry when it moved.
    [[nodiscard]] std::uint64_t version() const { return meshVersion; }

private:
    // One character after shaping, with its glyph and metrics in rectangle units.
    struct Shaped {
        const FontFace* face = nullptr;
        AtlasGlyph glyph;
        float advance = 0.0f;
        float xOffset = 0.0f;
        float yOffset = 0.0f;
        float ascender = 0.0f;
        float descender = 0.0f;
        float lineGap = 0.0f;
    };
    struct Line {
        int first = 0;
        int last = -1; // inclusive
        float width = 0.0f;
    };
    struct Ellipsis {
        int afterCharacter = -1;
        Vector2 pen;
        int style = 0;
    };

    [[nodiscard]] bool AtlasGrew() const;
    void Refresh() const;
    void Shape() const;
    void ShapeRun(int begin, int end, const FontFace& face, bool syntheticBold) const;
    void BreakLines(float width, bool wrap, std::vector<Line>& out) const;
    void Place() const;
    void PlaceLines(float textHeight, int keptLines) const;
    void ApplyEllipsis(int keptLines) const;
    void BuildMesh() const;
    void AddQuad(const CharacterInfo& info, const AtlasGlyph& glyph) const;
    [[nodiscard]] float LineAscender(const Line& line) const;
    [[nodiscard]] float LineDescender(const Line& line) const;

    std::string source;
    TextSettings options;
    Rect area{0.0f, 0.0f, 100.0f, 100.0f};
    int maxVisible = std::numeric_limits<int>::max();

    mutable bool shapeDirty = true;
    mutable bool placeDirty = true;
    mutable bool meshDirty = true;
    mutable bool preferredWidthDirty = true;
    mutable std::shared_ptr<Font> font;
    mutable ParsedText parsed;
    mutable std::vector<Shaped> shaped;
    mutable std::vector<char32_t> runText;
    mutable std::vector<ShapedGlyph> runGlyphs;
    mutable std::vector<Line> lines;
    mutable std::vector<Line> scratchLines;
    mutable std::vector<float> lineBaselines;
    mutable std::vector<Ellipsis> ellipses;
    mutable AtlasGlyph ellipsisGlyph;
    mutable float ellipsisAdvance = 0.0f;
    mutable TextInfo info;
    mutable float widestLine = 0.0f;
    mutable float fullHeight = 0.0f;
    mutable bool overflowing = false;
    mutable std::uint64_t meshVersion = 0;
    mutable std::uint64_t builtGeneration = 0;
};

} // namespace Engine
