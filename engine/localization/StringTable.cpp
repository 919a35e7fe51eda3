/*
 * Builds an in-memory map from key to text out of an XML document and answers lookups from it.
 * Parse checks the syntax, the root element and each key in turn and throws at the first problem,
 * so a caller gets a complete table or none. The table and locale names come from the caller; the
 * root's own attributes are not read.
 */
#include "engine/localization/StringTable.h"

#include <pugixml.hpp>

#include "engine/core/Exceptions.h"

namespace Engine {

StringTable::StringTable(std::string tableName, std::string localeCode)
    : name(std::move(tableName)), locale(std::move(localeCode)) {}

StringTable StringTable::Parse(std::string_view xml, std::string_view fileName, std::string tableName,
                               std::string localeCode) {
    const std::string file(fileName);
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size());
    if (!result) {
        throw FormatException("String table " + file + " is not valid XML: " + result.description() + " at byte " +
                              std::to_string(result.offset));
    }
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "StringTable") {
        throw FormatException("String table " + file + " must have <StringTable> as its root element, not <" +
                              root.name() + ">");
    }
    StringTable table(std::move(tableName), std::move(localeCode));
    int position = 0;
    for (const pugi::xml_node entry : root.children("Entry")) {
        // Counts <Entry> elements from 1, so an entry without a key can still be located in the
        // error message.
        ++position;
        const pugi::xml_attribute key = entry.attribute("key");
        if (!key || std::string_view(key.value()).empty()) {
            throw FormatException("String table " + file + ": <Entry> number " + std::to_string(position) +
                                  " has no key attribute");
        }
        // Checked separately because emplace would silently keep the first text and drop the
        // second.
        if (table.entries.contains(key.value())) {
            throw FormatException("String table " + file + ": the key '" + key.value() + "' appears twice");
        }
        // Takes the entry's first text node; an entry without text is stored as an empty string,
        // which Get tells apart from a missing key.
        table.entries.emplace(key.value(), entry.child_value());
    }
    return table;
}

std::optional<std::string_view> StringTable::Get(std::string_view key) const {
    const auto found = entries.find(std::string(key));
    if (found == entries.end()) {
        return std::nullopt;
    }
    // The view points into the stored string, so it must not be used after Set changes that key or
    // the table is destroyed.
    return found->second;
}

void StringTable::Set(std::string key, std::string value) {
    entries.insert_or_assign(std::move(key), std::move(value));
}

} // namespace Engine
