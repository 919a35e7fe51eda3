#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "engine/io/XmlSchema.h"
#include "engine/math/Color.h"

namespace Engine {
class VolumeProfile;
}

namespace Ostrane::Kavi7::City {

class DefinitionRegistry;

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
    static constexpr const char* BloomIntensityKey = "bloom.intensity";
    static constexpr const char* BloomThresholdKey = "bloom.threshold";
    static constexpr const char* BloomScatterKey = "bloom.scatter";
    static constexpr const char* BloomDirtKey = "bloom.dirt";
    static constexpr const char* BloomDirtIntensityKey = "bloom.dirtIntensity";
    static constexpr const char* LookupTextureKey = "lookup.texture";
    static constexpr const char* LookupContributionKey = "lookup.contribution";

    std::string identifier;
    std::string secondText;
    std::string localisationKey;
    std::string localisedName; // made at run time from the key
    std::vector<ContentParameter> parameters;
    std::string lastLookupName; // the colour lookup the last runtime copy applied

    // The localised name, or the identifier when there is none.
    [[nodiscard]] const std::string& GetDisplayName() const;
    // Key to value in list order, a later key replacing an earlier one; a parameter of an unknown type is
    // logged as an error and left out.
    [[nodiscard]] Engine::OrderedMap<std::string, ContentValue> BuildValueMap() const;
    // A new profile with a bloom and a colour-lookup override whose settings are overridden only where
    // the preset holds a value of the right kind (textures by their registry names). False, and an
    // empty profile, for a preset without parameters.
    bool CreateRuntimeCopy(const DefinitionRegistry& registry, std::shared_ptr<Engine::VolumeProfile>& profile);

    static void Describe(Engine::XmlSchema<ContentEntry>& schema);
};

struct ContentEntryTable {
    std::vector<ContentEntry> entries;

    static void Describe(Engine::XmlSchema<ContentEntryTable>& schema);
};

} // namespace Ostrane::Kavi7::City
