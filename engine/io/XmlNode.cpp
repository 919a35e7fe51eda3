/*
 * Each query or edit rewraps the stored raw pointer as a pugixml handle and forwards to it. Names
 * are copied into a std::string first, because a string_view need not end in the NUL that
 * pugixml's C-string calls rely on. Returned views point at text the document holds, so copy them
 * before changing that text. Both setters check for NUL before touching the tree.
 */
#include "engine/io/XmlNode.h"

#include <string>

#include <pugixml.hpp>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {

pugi::xml_node Wrap(pugi::xml_node_struct* node) {
    return pugi::xml_node(node);
}

// XML has no way to write a NUL, not even as a reference: refuse it rather than cut the string there.
void RequireNoNul(std::string_view value, const pugi::xml_node& node, std::string_view what) {
    const size_t at = value.find('\0');
    if (at != std::string_view::npos) {
        throw ArgumentException("XML cannot hold a NUL character, found at index " + std::to_string(at) + " of the " +
                                std::string(what) + " of <" + node.name() + ">");
    }
}

} // namespace

std::string_view XmlNode::name() const {
    return Wrap(node).name();
}

std::optional<std::string_view> XmlNode::Attribute(std::string_view name) const {
    const pugi::xml_attribute attribute = Wrap(node).attribute(std::string(name).c_str());
    // A missing attribute gives nullopt, while one written as a="" gives an empty view, so callers
    // can tell them apart.
    if (!attribute) {
        return std::nullopt;
    }
    return std::string_view(attribute.value());
}

XmlNode XmlNode::Child(std::string_view name) const {
    return XmlNode(Wrap(node).child(std::string(name).c_str()).internal_object());
}

std::vector<XmlNode> XmlNode::Children(std::string_view name) const {
    std::vector<XmlNode> result;
    const std::string key(name);
    for (pugi::xml_node child : Wrap(node).children(key.c_str())) {
        result.emplace_back(child.internal_object());
    }
    return result;
}

std::string_view XmlNode::Text() const {
    return Wrap(node).text().get();
}

std::string XmlNode::Path() const {
    std::string path;
    // Climbs from the element to the root and stops at the document node, which is not an element
    // and adds no step.
    for (pugi::xml_node at = Wrap(node); at && at.type() == pugi::node_element; at = at.parent()) {
        std::string step(1, '/');
        step += at.name();
        if (pugi::xml_node parent = at.parent()) {
            int position = 0;
            int count = 0;
            // Runs through all same-named siblings even after finding this one, since the total
            // decides whether an index is written: the third of five gives "Building[3]", a lone
            // one just "Building".
            for (pugi::xml_node sibling : parent.children(at.name())) {
                ++count;
                if (sibling == at) {
                    position = count;
                }
            }
            if (count > 1) {
                step += '[';
                step += std::to_string(position);
                step += ']';
            }
        }
        // Steps are found innermost first, so each goes in front: "/height" becomes
        // "/Building[3]/height".
        path.insert(0, step);
    }
    return path;
}

void XmlNode::SetAttribute(std::string_view name, std::string_view value) {
    // Checked before the append, so a refused value leaves no empty attribute behind.
    RequireNoNul(value, Wrap(node), "attribute '" + std::string(name) + "'");
    Wrap(node).append_attribute(std::string(name).c_str()).set_value(std::string(value).c_str());
}

XmlNode XmlNode::AppendChild(std::string_view name) {
    return XmlNode(Wrap(node).append_child(std::string(name).c_str()).internal_object());
}

void XmlNode::SetText(std::string_view value) {
    RequireNoNul(value, Wrap(node), "text");
    Wrap(node).text().set(std::string(value).c_str());
}

} // namespace Engine
