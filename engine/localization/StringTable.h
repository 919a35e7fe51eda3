#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine {

// The texts of one table in one locale, read from an XML file:
//
//     <StringTable name="Menu" locale="de">
//         <Entry key="Play">Spielen</Entry>
//     </StringTable>
class StringTable {
public:
    StringTable(std::string tableName, std::string localeCode);

    // Throws FormatException naming `fileName` (and the element) for XML that does not parse, a root
    // that is not <StringTable>, an <Entry> without a key, or a key that appears twice.
    [[nodiscard]] static StringTable Parse(std::string_view xml, std::string_view fileName, std::string tableName,
                                           std::string localeCode);

    [[nodiscard]] const std::string& tableName() const { return name; }
    [[nodiscard]] const std::string& localeCode() const { return locale; }
    // Nothing for a key the table does not have.
    [[nodiscard]] std::optional<std::string_view> Get(std::string_view key) const;
    void Set(std::string key, std::string value);
    [[nodiscard]] size_t size() const { return entries.size(); }

private:
    std::string name;
    std::string locale;
    std::unordered_map<std::string, std::string> entries;
};

} // namespace Engine
