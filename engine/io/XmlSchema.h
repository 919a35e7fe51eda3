#pragma once

#include <concepts>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/io/XmlNode.h"
#include "engine/io/XmlScalar.h"

namespace Engine {

template <class R>
class XmlSchema;

// A record type describes its XML form once, in a static member, and the same description reads and
// writes it:
//
//     struct BuildingDefinition {
//         std::string id;
//         float height = 1.f;          // the default when the element is missing
//         Footprint footprint;         // a nested record
//         std::vector<Part> parts;
//         static void Describe(XmlSchema<BuildingDefinition>& s) {
//             s.Root("BuildingDefinition");
//             s.Attribute("id", &BuildingDefinition::id);
//             s.Element("height", &BuildingDefinition::height);
//             s.Element("footprint", &BuildingDefinition::footprint);
//             s.List("parts", "Part", &BuildingDefinition::parts);
//         }
//     };
//
// Fields keep the value the record had before reading (its default member initialisers) when their
// element or attribute is missing; elements and attributes nobody described are ignored.
template <class R>
concept XmlDescribed = requires(XmlSchema<R>& schema) {
    R::Describe(schema);
};

// An enum is written by name once it declares its names, next to the enum, as a function found by
// argument-dependent lookup:
//
//     enum class Kind { House, Tower };
//     constexpr std::array<XmlEnumName<Kind>, 2> XmlEnumNames(Kind) { return {{{"House", Kind::House}, ...}}; }
template <class E>
struct XmlEnumName {
    std::string_view name;
    E value;
};

template <class E>
concept XmlNamedEnum = std::is_enum_v<E> && requires(E e) {
    XmlEnumNames(e);
};

struct XmlReadOptions {
    // Call the AfterRead hook of the document's top-level record once everything in it is read. Hooks of
    // records nested inside are not called: the top-level hook finishes the whole record, in one place.
    bool runAfterRead = true;
    // Records inside records below the root; a deeper document is a FormatException, not a stack overflow
    // (a record that holds its own kind nests as deep as the file says).
    int maxDepth = 64;
};

namespace detail {

struct XmlReadContext {
    std::string_view source;
    XmlReadOptions options;
    int depth = 0; // of the record being read, the root's is 0
};

[[noreturn]] inline void ThrowXmlValue(const XmlReadContext& context, const XmlNode& node, std::string_view field,
                                       std::string_view text, std::string_view expected) {
    throw FormatException(std::string(context.source) + ": " + node.Path() + "/" + std::string(field) + ": '" +
                          std::string(text) + "' is not " + std::string(expected));
}

template <class T>
T ParseScalar(std::string_view text, const XmlReadContext& context, const XmlNode& node, std::string_view field) {
    if constexpr (std::is_same_v<T, std::string>) {
        return std::string(text);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (const auto value = XmlScalar::ParseBool(text)) {
            return *value;
        }
        ThrowXmlValue(context, node, field, text, "true or false");
    } else if constexpr (std::is_same_v<T, float>) {
        if (const auto value = XmlScalar::ParseFloat(text)) {
            return *value;
        }
        ThrowXmlValue(context, node, field, text, "a number");
    } else if constexpr (std::is_floating_point_v<T>) {
        if (const auto value = XmlScalar::ParseDouble(text)) {
            return static_cast<T>(*value);
        }
        ThrowXmlValue(context, node, field, text, "a number");
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        const auto value = XmlScalar::ParseInt(text);
        if (value && *value >= std::numeric_limits<T>::min() && *value <= std::numeric_limits<T>::max()) {
            return static_cast<T>(*value);
        }
        ThrowXmlValue(context, node, field, text,
                      "a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                          std::to_string(std::numeric_limits<T>::max()));
    } else if constexpr (std::is_integral_v<T>) {
        const auto value = XmlScalar::ParseUInt(text);
        if (value && *value <= std::numeric_limits<T>::max()) {
            return static_cast<T>(*value);
        }
        ThrowXmlValue(context, node, field, text,
                      "a whole number from 0 to " + std::to_string(std::numeric_limits<T>::max()));
    } else if constexpr (XmlNamedEnum<T>) {
        const std::string_view trimmed = XmlScalar::Trim(text);
        std::string names;
        for (const auto& entry : XmlEnumNames(T{})) {
            if (entry.name == trimmed) {
                return entry.value;
            }
            names += (names.empty() ? "" : ", ") + std::string(entry.name);
        }
        ThrowXmlValue(context, node, field, text, "one of " + names);
    } else {
        static_assert(sizeof(T) == 0, "no XML text form for this field type: give an enum its XmlEnumNames");
    }
}

template <class T>
std::string FormatScalar(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return XmlScalar::Format(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return XmlScalar::Format(value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return XmlScalar::Format(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return XmlScalar::Format(static_cast<std::uint64_t>(value));
    } else if constexpr (XmlNamedEnum<T>) {
        for (const auto& entry : XmlEnumNames(T{})) {
            if (entry.value == value) {
                return std::string(entry.name);
            }
        }
        throw ArgumentException("Enum value " + std::to_string(static_cast<long long>(value)) + " has no XML name");
    } else {
        static_assert(sizeof(T) == 0, "no XML text form for this field type: give an enum its XmlEnumNames");
    }
}

template <class R>
const XmlSchema<R>& SchemaOf();

template <class R>
void ReadRecord(R& record, const XmlNode& node, const XmlReadContext& context);

template <class R>
void WriteRecord(const R& record, XmlNode& node);
template <class R>
void RunAfterRead(R& record);

// An element's value: text for scalars, fields for nested records.
template <class T>
void ReadElement(T& target, const XmlNode& element, const XmlReadContext& context, const XmlNode& parent,
                 std::string_view name) {
    if constexpr (XmlDescribed<T>) {
        if (context.depth >= context.options.maxDepth) {
            throw FormatException(std::string(context.source) + ": " + element.Path() +
                                  ": records nested deeper than " + std::to_string(context.options.maxDepth) +
                                  " levels");
        }
        XmlReadContext inner = context;
        ++inner.depth;
        ReadRecord(target, element, inner);
    } else {
        target = ParseScalar<T>(element.Text(), context, parent, name);
    }
}

template <class T>
void WriteElement(const T& value, XmlNode element) {
    if constexpr (XmlDescribed<T>) {
        WriteRecord(value, element);
    } else {
        element.SetText(FormatScalar(value));
    }
}

} // namespace detail

template <class R>
class XmlSchema {
public:
    using Reader = std::function<void(R&, const XmlNode&, const detail::XmlReadContext&)>;
    using Writer = std::function<void(const R&, XmlNode&)>;

    // The element name when the record is a document's root.
    void Root(std::string name) { rootName = std::move(name); }

    template <class T>
    void Attribute(std::string name, T R::*member) {
        static_assert(!XmlDescribed<T>, "a nested record cannot be an attribute");
        fields.push_back({[name, member](R& record, const XmlNode& node, const detail::XmlReadContext& context) {
                              if (const auto text = node.Attribute(name)) {
                                  record.*member = detail::ParseScalar<T>(*text, context, node, "@" + name);
                              }
                          },
                          [name, member](const R& record, XmlNode& node) {
                              node.SetAttribute(name, detail::FormatScalar(record.*member));
                          }});
    }

    template <class T>
    void Element(std::string name, T R::*member) {
        fields.push_back({[name, member](R& record, const XmlNode& node, const detail::XmlReadContext& context) {
                              if (const XmlNode child = node.Child(name)) {
                                  detail::ReadElement(record.*member, child, context, node, name);
                              }
                          },
                          [name, member](const R& record, XmlNode& node) {
                              detail::WriteElement(record.*member, node.AppendChild(name));
                          }});
    }

    // A wrapper element holding one item element per entry: <parts><Part/><Part/></parts>. A present
    // wrapper replaces the default list; a missing one keeps it.
    template <class T>
    void List(std::string name, std::string itemName, std::vector<T> R::*member) {
        fields.push_back(
            {[name, itemName, member](R& record, const XmlNode& node, const detail::XmlReadContext& context) {
                 if (const XmlNode wrapper = node.Child(name)) {
                     record.*member = ReadItems<T>(wrapper, itemName, context);
                 }
             },
             [name, itemName, member](const R& record, XmlNode& node) {
                 XmlNode wrapper = node.AppendChild(name);
                 for (const T& item : record.*member) {
                     detail::WriteElement(item, wrapper.AppendChild(itemName));
                 }
             }});
    }

    // Item elements directly inside the record, no wrapper: <Part/><Part/>. Items present replace the
    // default list; none keeps it.
    template <class T>
    void FlatList(std::string itemName, std::vector<T> R::*member) {
        fields.push_back({[itemName, member](R& record, const XmlNode& node, const detail::XmlReadContext& context) {
                              std::vector<T> items = ReadItems<T>(node, itemName, context);
                              if (!items.empty()) {
                                  record.*member = std::move(items);
                              }
                          },
                          [itemName, member](const R& record, XmlNode& node) {
                              for (const T& item : record.*member) {
                                  detail::WriteElement(item, node.AppendChild(itemName));
                              }
                          }});
    }

    // Runs after the record and everything inside it was read, when the record is a document's top level.
    void AfterRead(std::function<void(R&)> hook) { afterRead = std::move(hook); }

    [[nodiscard]] const std::string& root() const { return rootName; }

private:
    template <class T>
    static std::vector<T> ReadItems(const XmlNode& parent, const std::string& itemName,
                                    const detail::XmlReadContext& context) {
        std::vector<T> items;
        for (const XmlNode& element : parent.Children(itemName)) {
            T item{};
            detail::ReadElement(item, element, context, parent, itemName);
            items.push_back(std::move(item));
        }
        return items;
    }

    struct Field {
        Reader read;
        Writer write;
    };

    friend void detail::ReadRecord<R>(R&, const XmlNode&, const detail::XmlReadContext&);
    friend void detail::WriteRecord<R>(const R&, XmlNode&);
    friend void detail::RunAfterRead<R>(R&);

    std::string rootName;
    std::vector<Field> fields;
    std::function<void(R&)> afterRead;
};

namespace detail {

// Built once per record type, on first use.
template <class R>
const XmlSchema<R>& SchemaOf() {
    static const XmlSchema<R> schema = [] {
        XmlSchema<R> described;
        R::Describe(described);
        return described;
    }();
    return schema;
}

template <class R>
void ReadRecord(R& record, const XmlNode& node, const XmlReadContext& context) {
    const XmlSchema<R>& schema = SchemaOf<R>();
    for (const auto& field : schema.fields) {
        field.read(record, node, context);
    }
}

template <class R>
void RunAfterRead(R& record) {
    if (const auto& hook = SchemaOf<R>().afterRead) {
        hook(record);
    }
}

template <class R>
void WriteRecord(const R& record, XmlNode& node) {
    for (const auto& field : SchemaOf<R>().fields) {
        field.write(record, node);
    }
}

} // namespace detail

} // namespace Engine
