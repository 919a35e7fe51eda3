#pragma once

namespace Engine {

// Where a line may break, for word wrap. Latin text breaks after spaces; CJK text breaks between any two
// characters, except that closing punctuation (。，、」…) never starts a line and opening punctuation
// (「（…) never ends one, so punctuation stays with the character it belongs to.
class LineBreaking {
public:
    [[nodiscard]] static bool IsWhitespace(char32_t c);
    // Ideographs, kana, hangul, and CJK and full-width punctuation.
    [[nodiscard]] static bool IsCjk(char32_t c);
    [[nodiscard]] static bool IsClosingPunctuation(char32_t c);
    [[nodiscard]] static bool IsOpeningPunctuation(char32_t c);
    // A break between `before` and `after` (the space rule excluded: the layout breaks after spaces).
    [[nodiscard]] static bool CanBreakBetween(char32_t before, char32_t after);
};

} // namespace Engine
