#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"

namespace Engine {

class Texture2D;

// Corner colours of every character's quad, multiplied by the character's colour.
struct VertexGradient {
    Color topLeft = Color::white;
    Color topRight = Color::white;
    Color bottomLeft = Color::white;
    Color bottomRight = Color::white;

    VertexGradient() = default;
    explicit VertexGradient(Color all) : topLeft(all), topRight(all), bottomLeft(all), bottomRight(all) {}
    VertexGradient(Color topLeft, Color topRight, Color bottomLeft, Color bottomRight)
        : topLeft(topLeft), topRight(topRight), bottomLeft(bottomLeft), bottomRight(bottomRight) {}
    bool operator==(const VertexGradient&) const = default;
};

// One character of a laid-out text (tags are not characters). Positions are in the text's rectangle
// space (y up). The cell spans from `origin` to `origin + xAdvance` across the line's ascender and
// descender; the quad corners are where the glyph is drawn.
struct CharacterInfo {
    char32_t character = 0;
    int index = 0; // byte offset in the source text
    int lineNumber = 0;
    int linkIndex = -1;
    bool isVisible = false;   // drawn: has a glyph, is not cut off and is within maxVisibleCharacters
    bool isTruncated = false; // cut off by the overflow mode
    float pointSize = 0.0f;
    float origin = 0.0f;
    float xAdvance = 0.0f;
    float baseLine = 0.0f;
    float ascender = 0.0f;
    float descender = 0.0f;
    Vector2 bottomLeft;
    Vector2 topLeft;
    Vector2 topRight;
    Vector2 bottomRight;
    Color32 color;
};

struct LineInfo {
    int firstCharacterIndex = 0;
    int lastCharacterIndex = -1;
    int characterCount = 0;
    int visibleCharacterCount = 0;
    float width = 0.0f; // from the first character's origin to the end of the last one that is not a space
    float ascender = 0.0f;
    float descender = 0.0f;
    float baseline = 0.0f;
};

struct LinkInfo {
    std::string linkId;
    int linkTextfirstCharacterIndex = 0;
    int linkTextLength = 0;

    [[nodiscard]] const std::string& GetLinkID() const { return linkId; }
};

struct TextVertex {
    Vector2 position;
    Vector2 uv;
    Color32 color;
};

// The quads drawn from one texture: four vertices per glyph (bottom-left, top-left, top-right,
// bottom-right) and six indices.
struct TextMeshInfo {
    std::shared_ptr<Texture2D> texture;
    std::vector<TextVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// The result of a layout. Valid until the layout changes again.
struct TextInfo {
    int characterCount = 0;
    int lineCount = 0;
    int linkCount = 0;
    std::vector<CharacterInfo> characterInfo;
    std::vector<LineInfo> lineInfo;
    std::vector<LinkInfo> linkInfo;
    std::vector<TextMeshInfo> meshInfo; // one entry per texture drawn from: the font's glyph atlas
};

} // namespace Engine
