/*
 * Turns marked-up text into a flat list of characters, each pointing at a style, plus the links
 * found. Tokenize cuts the source into text and well-formed tags, Match then marks the tags that
 * have a partner, and Emitter walks the tokens in order, keeping the open tags on stacks. Matching
 * has to finish before anything is emitted, because whether an opening tag is markup or plain text
 * depends on what follows it. Tokens only refer to the source, so it must outlive the parse.
 */
#include "engine/text/RichText.h"

#include <charconv>
#include <optional>

#include "engine/math/ColorUtility.h"
#include "engine/text/detail/Utf8.h"

namespace Engine {

namespace {

enum class TagKind { Bold, Italic, Color, Size, Link, NoParse };
// Sizes the stacks in Match, which are indexed by the enum value, so a new kind must raise it.
constexpr int KindCount = 6;

// For text tokens `kind` is only a filler and `matched` is set from the start; for tags, Match
// decides `matched`.
struct Token {
    enum class Type { Text, Open, Close };
    Type type = Type::Text;
    TagKind kind = TagKind::Bold;
    size_t begin = 0; // the token's bytes in the source, tag brackets included
    size_t end = 0;
    std::string_view value;
    bool matched = false;
};

// Folds ASCII letters only; other bytes, UTF-8 sequences included, must be identical.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Strips one pair of equal quotes. The length check keeps a lone quote from counting as both ends.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The whole text must be a number, so "12px" fails. from_chars ignores the locale but takes no
// leading '+', which is why SizeFrom strips the sign itself.
std::optional<float> ParseNumber(std::string_view text) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The size a <size=…> value gives inside a text of size `current`; nothing for a bad value.
std::optional<float> SizeFrom(std::string_view value, float current) {
    if (value.empty()) {
        return std::nullopt;
    }
    std::optional<float> number;
    float result = 0.0f;
    // In a text of size 36, "150%" gives 54, "+6" gives 42, "-6" gives 30 and "20" gives 20. The
    // percent sign is tested first, so "+50%" reaches ParseNumber with its plus and is refused.
    if (value.back() == '%') {
        number = ParseNumber(value.substr(0, value.size() - 1));
        result = number ? current * *number / 100.0f : 0.0f;
    } else if (value.front() == '+' || value.front() == '-') {
        number = ParseNumber(value.substr(1));
        result = number ? current + (value.front() == '-' ? -*number : *number) : 0.0f;
    } else {
        number = ParseNumber(value);
        result = number ? *number : 0.0f;
    }
    // Written as !(result > 0) so that NaN, which from_chars can read, is refused too; the upper
    // bound catches infinity.
    if (!number || !(result > 0.0f) || result > 4096.0f) {
        return std::nullopt;
    }
    return result;
}

// Reads the inside of <…>; false when it is no tag we know, or its value is bad.
bool ReadTag(std::string_view body, float sizeForCheck, Token& token) {
    const bool closing = !body.empty() && body.front() == '/';
    if (closing) {
        body.remove_prefix(1);
    }
    // Only the first '=' splits, so a link id may contain more of them. Without one, substr takes
    // the whole body as the name.
    const size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    const std::string_view value = hasValue ? Unquote(body.substr(equals + 1)) : std::string_view{};
    struct Name {
        std::string_view text;
        TagKind kind;
    };
    constexpr Name Names[] = {{"b", TagKind::Bold},    {"i", TagKind::Italic},  {"color", TagKind::Color},
                              {"size", TagKind::Size}, {"link", TagKind::Link}, {"noparse", TagKind::NoParse}};
    const Name* found = nullptr;
    for (const Name& candidate : Names) {
        if (EqualsIgnoreCase(candidate.text, name)) {
            found = &candidate;
        }
    }
    if (found == nullptr || (closing && hasValue)) {
        return false;
    }
    token.type = closing ? Token::Type::Close : Token::Type::Open;
    token.kind = found->kind;
    token.value = value;
    if (closing) {
        return true;
    }
    switch (found->kind) {
    case TagKind::Bold:
    case TagKind::Italic:
    case TagKind::NoParse:
        return !hasValue;
    case TagKind::Color: {
        Color color;
        return ColorUtility::TryParseHtmlString(value, color);
    }
    case TagKind::Size:
        // Relative sizes are tested against the base size here, since nesting is not known yet;
        // Emitter::Open works out the real one.
        return SizeFrom(value, sizeForCheck).has_value();
    case TagKind::Link:
        return true;
    }
    return false;
}

size_t FindIgnoreCase(std::string_view text, std::string_view needle, size_t from) {
    // Adding on the left avoids the unsigned wrap that a subtraction would give for a text shorter
    // than the needle.
    for (size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (EqualsIgnoreCase(text.substr(i, needle.size()), needle)) {
            return i;
        }
    }
    return std::string_view::npos;
}

void Tokenize(std::string_view text, float baseSize, std::vector<Token>& tokens) {
    size_t textStart = 0;
    // Emits the pending text from textStart up to `end`, and nothing when that range is empty.
    const auto flushText = [&](size_t end) {
        if (end > textStart) {
            tokens.push_back({Token::Type::Text, TagKind::Bold, textStart, end, {}, true});
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        // Stopping at another '<' as well makes the first one plain text: in "a < b <b>x</b>" the
        // lone '<' does not swallow the real tag after it.
        const size_t close = text.find_first_of("<>", i + 1);
        Token tag;
        if (close == std::string_view::npos || text[close] != '>' ||
            !ReadTag(text.substr(i + 1, close - i - 1), baseSize, tag)) {
            ++i;
            continue;
        }
        tag.begin = i;
        tag.end = close + 1;
        // Resolved here rather than in Match, so that tags inside are not read. For
        // "<noparse><b></noparse>" the text token covers bytes 9 to 12 and the scan resumes at 22.
        if (tag.kind == TagKind::NoParse && tag.type == Token::Type::Open) {
            const size_t stop = FindIgnoreCase(text, "</noparse>", tag.end);
            if (stop == std::string_view::npos) {
                ++i; // never closed: the tag is text
                continue;
            }
            flushText(i);
            tokens.push_back({Token::Type::Text, TagKind::Bold, tag.end, stop, {}, true});
            textStart = stop + std::string_view("</noparse>").size();
            i = textStart;
            continue;
        }
        flushText(i);
        tokens.push_back(tag);
        textStart = tag.end;
        i = tag.end;
    }
    flushText(text.size());
}

// Pairs each closing tag with the latest open one of its kind; whatever stays unpaired is text.
void Match(std::vector<Token>& tokens) {
    // One stack per kind lets different kinds overlap: in "<b><i>x</b></i>" all four tags pair up.
    // In "<b>a<b>c</b>" the inner opening tag is paired and the outer one is shown.
    std::vector<size_t> open[KindCount];
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        auto& stack = open[static_cast<int>(token.kind)];
        if (token.type == Token::Type::Open) {
            stack.push_back(i);
        } else if (token.type == Token::Type::Close && !stack.empty()) {
            tokens[stack.back()].matched = true;
            token.matched = true;
            stack.pop_back();
        }
    }
}

// Open and Close may only be given matched tags, in source order. Each Close then undoes an Open
// of its kind, so the stacks are never popped while empty.
class Emitter {
public:
    Emitter(std::string_view text, const BaseTextStyle& base, ParsedText& out) : text(text), out(out) {
        current.size = base.size;
        current.bold = base.bold;
        current.italic = base.italic;
        baseStyle = current;
    }

    void Text(size_t begin, size_t end) {
        size_t i = begin;
        while (i < end) {
            // Taken before decoding, which moves i to the next character.
            const int sourceIndex = static_cast<int>(i);
            const char32_t codepoint = detail::DecodeUtf8(text, i);
            if (codepoint == U'\r') {
                continue; // "\r\n" breaks a line once
            }
            out.characters.push_back({codepoint, sourceIndex, StyleIndex()});
        }
    }

    void Open(const Token& tag) {
        switch (tag.kind) {
        case TagKind::Bold:
            ++boldDepth;
            break;
        case TagKind::Italic:
            ++italicDepth;
            break;
        case TagKind::Color: {
            Color color;
            // The result can be ignored, as ReadTag accepted this same value earlier.
            ColorUtility::TryParseHtmlString(tag.value, color);
            colors.push_back(color);
            break;
        }
        case TagKind::Size:
            // Relative to the enclosing size, falling back to the base size when the result is out
            // of range: at base 36, "-20" inside "<size=10>" would be -10, so 36 is used.
            sizes.push_back(
                SizeFrom(tag.value, sizes.empty() ? baseStyle.size : sizes.back()).value_or(baseStyle.size));
            break;
        case TagKind::Link:
            // The stack holds indexes, not pointers, because a nested link may reallocate
            // out.links. The character count stays 0 until Close: "ab<link=x>cd</link>" ends with
            // first character 2 and count 2.
            links.push_back(static_cast<int>(out.links.size()));
            out.links.push_back({std::string(tag.value), static_cast<int>(out.characters.size()), 0});
            break;
        case TagKind::NoParse:
            break;
        }
        Restyle();
    }

    void Close(const Token& tag) {
        switch (tag.kind) {
        case TagKind::Bold:
            --boldDepth;
            break;
        case TagKind::Italic:
            --italicDepth;
            break;
        case TagKind::Color:
            colors.pop_back();
            break;
        case TagKind::Size:
            sizes.pop_back();
            break;
        case TagKind::Link: {
            ParsedLink& link = out.links[links.back()];
            link.characterCount = static_cast<int>(out.characters.size()) - link.firstCharacter;
            links.pop_back();
            break;
        }
        case TagKind::NoParse:
            break;
        }
        Restyle();
    }

private:
    // Rebuilds the style from the depths and stacks instead of undoing single changes, so
    // overlapping tags can close in any order and a bold base stays bold after a closing tag.
    void Restyle() {
        current.bold = baseStyle.bold || boldDepth > 0;
        current.italic = baseStyle.italic || italicDepth > 0;
        current.hasColor = !colors.empty();
        current.color = colors.empty() ? Color() : colors.back();
        current.size = sizes.empty() ? baseStyle.size : sizes.back();
        current.link = links.empty() ? -1 : links.back();
        styleKnown = false;
    }

    // Adds a style only once a character needs it, so an empty "<b></b>" leaves none behind. Only
    // the last style is compared: "a<b>b</b>c" yields three, the third equal to the first.
    int StyleIndex() {
        if (!styleKnown) {
            if (out.styles.empty() || !(out.styles.back() == current)) {
                out.styles.push_back(current);
            }
            styleKnown = true;
        }
        return static_cast<int>(out.styles.size()) - 1;
    }

    std::string_view text;
    ParsedText& out;
    TextStyle baseStyle;
    TextStyle current;
    bool styleKnown = false;
    int boldDepth = 0;
    int italicDepth = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
    std::vector<int> links;
};

} // namespace

void RichText::Parse(std::string_view text, bool richText, const BaseTextStyle& base, ParsedText& out) {
    out.Clear();
    Emitter emitter(text, base, out);
    if (!richText) {
        emitter.Text(0, text.size());
        return;
    }
    std::vector<Token> tokens;
    Tokenize(text, base.size, tokens);
    Match(tokens);
    for (const Token& token : tokens) {
        // An unmatched tag's range includes its brackets, so it is shown exactly as written.
        if (token.type == Token::Type::Text || !token.matched) {
            emitter.Text(token.begin, token.end);
        } else if (token.type == Token::Type::Open) {
            emitter.Open(token);
        } else {
            emitter.Close(token);
        }
    }
}

} // namespace Engine
