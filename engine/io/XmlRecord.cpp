#include "engine/io/XmlRecord.h"

#include <algorithm>
#include <sstream>

#include <pugixml.hpp>

#include "engine/io/AtomicFile.h"
#include "engine/io/File.h"
#include "engine/io/detail/XmlChecks.h"

namespace Engine {

namespace detail {

struct XmlDocument::Impl {
    pugi::xml_document document;
};

XmlDocument::XmlDocument() : impl(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;

void XmlDocument::Parse(std::string_view text, std::string_view source) {
    // Line ends are normalised here rather than by pugixml, which would also turn a CR written as
    // &#13; into a line feed. Blank text is kept when it is an element's only content, so "   " reads
    // back as written; a fragment parse keeps text beside the root element for CheckTree to refuse.
    const std::string normalized = NormalizeLineEnds(text);
    CheckCharacters(normalized, source);
    constexpr unsigned Flags =
        (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single | pugi::parse_fragment;
    const pugi::xml_parse_result result =
        impl->document.load_buffer(normalized.data(), normalized.size(), Flags, pugi::encoding_auto);
    if (!result) {
        throw FormatException(std::string(source) + ": XML error on line " +
                              std::to_string(LineAt(normalized, result.offset)) + ": " + result.description());
    }
    CheckTree(impl->document, normalized, source);
}

XmlNode XmlDocument::Root(std::string_view expectedName, std::string_view source) const {
    const pugi::xml_node root = impl->document.document_element();
    if (!root) {
        throw FormatException(std::string(source) + ": the document has no root element");
    }
    if (std::string_view(root.name()) != expectedName) {
        throw FormatException(std::string(source) + ": the root element is <" + root.name() + ">, expected <" +
                              std::string(expectedName) + ">");
    }
    return XmlNode(root.internal_object());
}

XmlNode XmlDocument::CreateRoot(std::string_view name) {
    pugi::xml_node declaration = impl->document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    return XmlNode(impl->document.append_child(std::string(name).c_str()).internal_object());
}

std::string XmlDocument::ToString() const {
    std::ostringstream out;
    impl->document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    // pugixml writes a CR in text as it is, which any reader turns into a line feed; as a reference it
    // reads back as itself. Indentation and line ends are plain "\n", so every CR here is content.
    const std::string written = out.str();
    std::string escaped;
    escaped.reserve(written.size());
    for (const char c : written) {
        if (c == '\r') {
            escaped += "&#13;";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void RequireRootName(std::string_view rootName, std::string_view typeHint) {
    if (rootName.empty()) {
        throw InvalidOperationException("The record type read or written as " + std::string(typeHint) +
                                        " declares no root element name: call Root(name) in its Describe");
    }
}

} // namespace detail

std::string XmlRecord::ReadText(const std::string& path) {
    return File::ReadAllText(path, MaxFileBytes);
}

void XmlRecord::WriteText(const std::string& path, const std::string& text) {
    AtomicFile::Write(path, std::string_view(text));
}

} // namespace Engine
