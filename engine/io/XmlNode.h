#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace Engine {

// A handle to one element of a parsed or built XML document (pugixml underneath). Valid while its
// document lives; a default handle is null and every query on it finds nothing.
class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(pugi::xml_node_struct* node) : node(node) {}

    explicit operator bool() const { return node != nullptr; }
    [[nodiscard]] std::string_view name() const;
    [[nodiscard]] std::optional<std::string_view> Attribute(std::string_view name) const;
    // The first child element with that name, or a null handle.
    [[nodiscard]] XmlNode Child(std::string_view name) const;
    [[nodiscard]] std::vector<XmlNode> Children(std::string_view name) const;
    // The element's text content (its first text or CDATA child), empty when there is none.
    [[nodiscard]] std::string_view Text() const;
    // Where the element sits, for error messages: "/Table/Building[3]/height".
    [[nodiscard]] std::string Path() const;

    // A value with a NUL character throws ArgumentException: XML cannot hold one.
    void SetAttribute(std::string_view name, std::string_view value);
    XmlNode AppendChild(std::string_view name);
    void SetText(std::string_view value);

private:
    pugi::xml_node_struct* node = nullptr;
};

} // namespace Engine
