#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/XmlSchema.h"

namespace Engine {

namespace detail {

// Owns one pugixml document; keeps the pugixml header out of this one.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Throws FormatException naming `source` and the line of the first syntax error.
    void Parse(std::string_view text, std::string_view source);
    // The root element; a FormatException when it is missing or has another name.
    [[nodiscard]] XmlNode Root(std::string_view expectedName, std::string_view source) const;
    XmlNode CreateRoot(std::string_view name);
    [[nodiscard]] std::string ToString() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

void RequireRootName(std::string_view rootName, std::string_view typeHint);

} // namespace detail

// Reads and writes XmlDescribed records as XML documents (see XmlSchema for how a record describes
// itself). Bad documents throw FormatException naming the source and the element.
class XmlRecord {
public:
    static constexpr std::uint64_t MaxFileBytes = 64ull << 20;

    template <XmlDescribed T>
    [[nodiscard]] static T Read(std::string_view xml, std::string_view source, const XmlReadOptions& options = {}) {
        const XmlSchema<T>& schema = detail::SchemaOf<T>();
        detail::RequireRootName(schema.root(), source);
        detail::XmlDocument document;
        document.Parse(xml, source);
        T record{};
        detail::ReadRecord(record, document.Root(schema.root(), source), detail::XmlReadContext{source, options});
        if (options.runAfterRead) {
            detail::RunAfterRead(record);
        }
        return record;
    }

    // Throws IOException when the file cannot be read (or is larger than MaxFileBytes).
    template <XmlDescribed T>
    [[nodiscard]] static T ReadFile(const std::string& path, const XmlReadOptions& options = {}) {
        return Read<T>(ReadText(path), path, options);
    }

    template <XmlDescribed T>
    [[nodiscard]] static std::string Write(const T& record) {
        const XmlSchema<T>& schema = detail::SchemaOf<T>();
        detail::RequireRootName(schema.root(), "record");
        detail::XmlDocument document;
        XmlNode root = document.CreateRoot(schema.root());
        detail::WriteRecord(record, root);
        return document.ToString();
    }

    // Atomic: a failed write keeps the old file.
    template <XmlDescribed T>
    static void WriteFile(const std::string& path, const T& record) {
        WriteText(path, Write(record));
    }

private:
    static std::string ReadText(const std::string& path);
    static void WriteText(const std::string& path, const std::string& text);
};

} // namespace Engine
