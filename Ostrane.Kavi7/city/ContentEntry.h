#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "engine/io/XmlSchema.h"
#include "engine/math/Color.h"

namespace Ostrane::Kavi7::City {

// A parameter value: float, colour, text or integer.
using ContentValue = std::variant<float, Engine::Color, std::string, int>;

// One named, typed parameter of a look preset.
struct ContentParameter {
    static constexpr const char* FloatType = "float";
    static constexpr const char* ColourType = "color";
    static constexpr const char* TextType = "string";
    static constexpr const char* IntegerType = "int";

    std::string key;
    std::string type = FloatType;
    std::string value;

    // Numbers are read the same in every locale (a '.' decimal point, an optional sign and exponent,
    // surrounding white space); a text that does not parse gives 0 or transparent black. A type name
    // other than the four throws Engine::FormatException naming the key.
    [[nodiscard]] ContentValue GetValue() const;
    const std::string& ResetType() {
        type = FloatType;
        return type;
    }

    static void Describe(Engine::XmlSchema<ContentParameter>& schema);
};

// A look preset of the post-processing volume.
struct ContentEntry {
    std::string identifier;
    std::string secondText;
    std::string localisationKey;
    std::string localisedName; // made at run time from the key
    std::vector<ContentParameter> parameters;
    bool hasParameters = false; // false when the entry carries no parameter list at all
    std::string lastLookupName;

    // The localised name, or the identifier when there is none.
    [[nodiscard]] const std::string& GetDisplayName() const;
    // Key to value in list order, a later key replacing an earlier one; a parameter of an unknown type is
    // logged as an error and left out.
    [[nodiscard]] Engine::OrderedMap<std::string, ContentValue> BuildValueMap() const;

    static void Describe(Engine::XmlSchema<ContentEntry>& schema);
};

struct ContentEntryTable {
    std::vector<ContentEntry> entries;

    static void Describe(Engine::XmlSchema<ContentEntryTable>& schema);
};

} // namespace Ostrane::Kavi7::City
