#include "engine/io/XmlRecord.h"

#include <algorithm>
#include <sstream>

#include <pugixml.hpp>

#include "engine/io/AtomicFile.h"
#include "engine/io/File.h"

namespace Engine {

namespace detail {

struct XmlDocument::Impl {
    pugi::xml_document document;
};

XmlDocument::XmlDocument() : impl(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;

void XmlDocument::Parse(std::string_view text, std::string_view source) {
    const pugi::xml_parse_result result =
        impl->document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        const auto offset = std::min(static_cast<size_t>(std::max<std::ptrdiff_t>(result.offset, 0)), text.size());
        const auto newlines = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
        const size_t line = 1 + static_cast<size_t>(newlines);
        throw FormatException(std::string(source) + ": XML error on line " + std::to_string(line) + ": " +
                              result.description());
    }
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
    return out.str();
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
