#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}

namespace Engine::detail {

// What the XML standard asks of a reader that pugixml leaves to us. Each check throws FormatException
// "<source>: XML error on line N: ..." for the first fault.

// The text with the standard's end-of-line handling: "\r\n" and a lone "\r" become "\n". Character
// references (&#13;) are not touched, which is how a written CR reads back.
[[nodiscard]] std::string NormalizeLineEnds(std::string_view text);

// No NUL byte anywhere (pugixml would cut the text there; UTF-16 files are full of them), and every
// '&' outside comments, CDATA sections, processing instructions and the document type starts one of
// the five predefined entities or a character reference to a character other than NUL.
void CheckCharacters(std::string_view text, std::string_view source);

// After parsing `text` as a fragment: no text and no second element beside the root element, and no
// attribute twice on one element.
void CheckTree(const pugi::xml_document& document, std::string_view text, std::string_view source);

[[nodiscard]] size_t LineAt(std::string_view text, std::ptrdiff_t offset);

} // namespace Engine::detail
