/*
 * Finds XML faults in two passes, one over the raw text and one over the parsed tree, and reports
 * the first as an exception with a line number. CheckCharacters walks the text, jumping over
 * comments, CDATA and similar markup, and hands each '&' it meets to CheckReference. CheckTree
 * then walks the pugixml document and uses the parser's offsets to find lines. Both need the same
 * text that was parsed, after NormalizeLineEnds, since line counting and the blank test know '\n'
 * but not '\r'.
 */
#include "engine/io/detail/XmlChecks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/Exceptions.h"

namespace Engine::detail {

namespace {

constexpr std::uint32_t MaxCodePoint = 0x10FFFF;
// Elements with more attributes than this are checked by sorting their names instead of pairwise.
constexpr size_t PairwiseAttributeLimit = 16;

[[noreturn]] void Fail(std::string_view source, std::string_view text, std::ptrdiff_t offset,
                       const std::string& problem) {
    throw FormatException(std::string(source) + ": XML error on line " + std::to_string(LineAt(text, offset)) + ": " +
                          problem);
}

// Bytes from 0x80 up are accepted so that names with multi-byte UTF-8 characters are read whole.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// The end of the markup that starts at `at` and cannot hold references, or npos for other markup.
size_t SkipOpaqueMarkup(std::string_view text, size_t at) {
    const auto endOf = [&](std::string_view open, std::string_view close) -> size_t {
        // The search starts behind the opening, so the dashes of "<!-->" do not count as its own
        // end. Without a close, the markup takes the rest of the text.
        const size_t end = text.find(close, at + open.size());
        return end == std::string_view::npos ? text.size() : end + close.size();
    };
    const std::string_view rest = text.substr(at);
    // The comment and CDATA tests have to come before the one for "<!", which is a prefix of both.
    if (rest.starts_with("<!--")) {
        return endOf("<!--", "-->");
    }
    if (rest.starts_with("<![CDATA[")) {
        return endOf("<![CDATA[", "]]>");
    }
    if (rest.starts_with("<?")) {
        return endOf("<?", "?>");
    }
    if (rest.starts_with("<!")) { // the document type, with its internal subset in brackets
        int brackets = 0;
        char quote = 0;
        // A '>' ends the declaration only outside quotes and brackets. In `<!DOCTYPE a [<!ENTITY b
        // "x>y">]>` the first '>' is quoted, the second lies inside the brackets, and the third
        // ends it.
        for (size_t i = at + 2; i < text.size(); ++i) {
            const char c = text[i];
            if (quote != 0) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                return i + 1;
            }
        }
        return text.size();
    }
    // Ordinary tags are not skipped, so the caller goes on to check the references in their
    // attribute values.
    return std::string_view::npos;
}

// The length of the character reference at `at` ("&#65;", "&#x41;") naming a character other than
// NUL, or 0.
size_t CharacterReferenceLength(std::string_view text, size_t at) {
    // Steps over "&#". For "&#x41;" the digits then give 4 and 4 * 16 + 1 = 65, and the returned
    // length is 6, with the ';' counted.
    size_t i = at + 2;
    const bool hex = i < text.size() && text[i] == 'x';
    i += hex ? 1 : 0;
    std::uint32_t value = 0;
    const size_t digitsStart = i;
    for (; i < text.size() && text[i] != ';'; ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return 0;
        }
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        // Testing after each digit keeps the value at or below 0x10FFFF before the next
        // multiplication, so a long run of digits cannot overflow 32 bits.
        if (value > MaxCodePoint) {
            return 0;
        }
    }
    // Refuses a reference without digits ("&#;"), one that the text ends before its ';', and one
    // that names NUL.
    if (i == digitsStart || i >= text.size() || value == 0) {
        return 0;
    }
    return i + 1 - at;
}

void CheckReference(std::string_view text, size_t at, std::string_view source) {
    if (text.substr(at).starts_with("&#")) {
        if (CharacterReferenceLength(text, at) == 0) {
            // The message quotes at most 12 bytes, so a reference that lacks its ';' does not pull
            // a long stretch of text into it.
            const size_t end = text.find(';', at);
            const std::string shown(
                text.substr(at, std::min<size_t>(end == std::string_view::npos ? 12 : end + 1 - at, 12)));
            Fail(source, text, static_cast<std::ptrdiff_t>(at),
                 "'&' that starts no entity: '" + shown + "' is no character reference to a character XML allows");
        }
        return;
    }
    size_t end = at + 1;
    while (end < text.size() && IsNameChar(text[end])) {
        ++end;
    }
    // Catches a bare '&' as in "a & b", and a name that is not closed by ';' as in "&lt b".
    if (end == at + 1 || end >= text.size() || text[end] != ';') {
        Fail(source, text, static_cast<std::ptrdiff_t>(at), "'&' that starts no entity (write it as &amp;)");
    }
    const std::string_view name = text.substr(at + 1, end - at - 1);
    // Names declared in the document type are refused as well, because that markup is skipped and
    // its declarations are not collected.
    for (const std::string_view known : {"amp", "lt", "gt", "quot", "apos"}) {
        if (name == known) {
            return;
        }
    }
    Fail(source, text, static_cast<std::ptrdiff_t>(at), "undefined entity '&" + std::string(name) + ";'");
}

void CheckAttributes(const pugi::xml_node& element, std::string_view text, std::string_view source) {
    std::vector<std::string_view> names;
    for (const pugi::xml_attribute attribute : element.attributes()) {
        names.emplace_back(attribute.name());
    }
    std::string_view duplicate;
    // Up to 16 names need at most 120 comparisons. Longer lists are sorted, which puts equal names
    // side by side and avoids quadratic work on an element with very many attributes.
    if (names.size() <= PairwiseAttributeLimit) {
        // The inner break leaves one loop only; the test for an empty `duplicate` stops the outer
        // one.
        for (size_t i = 0; i < names.size() && duplicate.empty(); ++i) {
            for (size_t j = i + 1; j < names.size(); ++j) {
                if (names[i] == names[j]) {
                    duplicate = names[i];
                    break;
                }
            }
        }
    } else {
        std::sort(names.begin(), names.end());
        const auto twice = std::adjacent_find(names.begin(), names.end());
        duplicate = twice == names.end() ? std::string_view{} : *twice;
    }
    if (!duplicate.empty()) {
        // The offset is that of the element, so the line reported is where its tag starts, even if
        // the attribute stands further down.
        Fail(source, text, element.offset_debug(),
             "duplicate attribute '" + std::string(duplicate) + "' on <" + element.name() + ">");
    }
}

bool IsBlank(const char* value) {
    return std::string_view(value).find_first_not_of(" \t\n") == std::string_view::npos;
}

} // namespace

size_t LineAt(std::string_view text, std::ptrdiff_t offset) {
    const auto end = std::min(static_cast<size_t>(std::max<std::ptrdiff_t>(offset, 0)), text.size());
    return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

std::string NormalizeLineEnds(std::string_view text) {
    std::string normalized;
    normalized.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            // A '\r' directly before '\n' is dropped here, and the '\n' is copied in the next
            // round: "a\r\nb\rc" becomes "a\nb\nc".
            normalized += text[i];
        } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
            normalized += '\n';
        }
    }
    return normalized;
}

void CheckCharacters(std::string_view text, std::string_view source) {
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\0') {
            Fail(source, text, static_cast<std::ptrdiff_t>(i), "a NUL byte (XML files must be UTF-8 text)");
        }
        if (c == '<') {
            const size_t end = SkipOpaqueMarkup(text, i);
            i = end == std::string_view::npos ? i + 1 : end;
            continue;
        }
        if (c == '&') {
            CheckReference(text, i, source);
        }
        // Moves past the '&' alone; the rest of a reference that passed is plain characters to
        // this loop.
        ++i;
    }
}

void CheckTree(const pugi::xml_document& document, std::string_view text, std::string_view source) {
    pugi::xml_node root;
    for (const pugi::xml_node child : document.children()) {
        const pugi::xml_node_type type = child.type();
        // Blank text around the root is allowed, but a CDATA section there is refused even when it
        // is blank.
        if ((type == pugi::node_pcdata && !IsBlank(child.value())) || type == pugi::node_cdata) {
            const size_t blank = std::string_view(child.value()).find_first_not_of(" \t\n");
            // A text node can begin with line breaks, so the offset moves to its first visible
            // character. For "\n\nfoo" that is 2 further on, and the line named is the one holding
            // "foo".
            const size_t lead = type == pugi::node_pcdata ? blank : 0;
            Fail(source, text, child.offset_debug() + static_cast<std::ptrdiff_t>(lead),
                 "text outside the root element");
        }
        if (type == pugi::node_element) {
            if (root) {
                Fail(source, text, child.offset_debug(),
                     std::string("a second root element <") + child.name() + "> after <" + root.name() + ">");
            }
            root = child;
        }
    }
    if (!root) {
        Fail(source, text, static_cast<std::ptrdiff_t>(text.size()), "No document element found");
    }
    // Depth first without recursion: documents may nest as deep as their author likes.
    pugi::xml_node at = root;
    while (at) {
        CheckAttributes(at, text, source);
        // Goes down to the first child element. If there is none, the loop below looks for a
        // following sibling element and climbs a level each time none is left.
        // `<r><a><b/></a><c/></r>` is visited as r, a, b, c.
        pugi::xml_node next = at.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
        // Stopping at the root keeps the walk inside its subtree. Once the climb gets back there,
        // `next` is still null and the outer loop ends.
        while (!next && at && at != root) {
            next = at.next_sibling();
            while (next && next.type() != pugi::node_element) {
                next = next.next_sibling();
            }
            if (!next) {
                at = at.parent();
            }
        }
        at = next;
    }
}

} // namespace Engine::detail
