#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace Engine {

// The look a run of characters gets from the tags around it. `size` is in pixels; `link` indexes
// ParsedText::links, -1 outside links.
struct TextStyle {
    Color color;
    bool hasColor = false; // false: the text's own colour
    bool bold = false;
    bool italic = false;
    float size = 0.0f;
    int link = -1;

    bool operator==(const TextStyle&) const = default;
};

// One character that is shown (tags removed). `sourceIndex` is its byte offset in the source text.
struct StyledCharacter {
    char32_t codepoint = 0;
    int sourceIndex = 0;
    int style = 0;
};

struct ParsedLink {
    std::string id;
    int firstCharacter = 0;
    int characterCount = 0;
};

struct ParsedText {
    std::vector<StyledCharacter> characters;
    std::vector<TextStyle> styles;
    std::vector<ParsedLink> links;

    void Clear() {
        characters.clear();
        styles.clear();
        links.clear();
    }
};

// Base look of a text before any tag.
struct BaseTextStyle {
    float size = 36.0f;
    bool bold = false;
    bool italic = false;
};

// Reads rich text: <b>, <i>, <color=#RRGGBB[AA] | name>, <size=px | N% | +px | -px>, <link="id">, their
// closing tags, and <noparse>…</noparse> around text shown as written. Tag names are case-insensitive and
// values may be quoted. Anything else stays text: an unknown tag, a tag with a bad value, a closing tag
// without its opening one and an opening tag that is never closed are shown as the characters they are
// written with, so a translator's typo is visible rather than swallowing the rest of the string. Bad
// UTF-8 becomes U+FFFD. With `richText` false the whole text is taken as written. Never throws on
// any text.
class RichText {
public:
    // Reuses `out`'s storage.
    static void Parse(std::string_view text, bool richText, const BaseTextStyle& base, ParsedText& out);
};

} // namespace Engine
