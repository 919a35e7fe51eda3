/*
 * Turns the text parameters of a look preset into typed values and applies them to a new
 * post-processing profile. GetValue parses one text according to its type name, BuildValueMap
 * gathers the results by key, and CreateRuntimeCopy picks out the keys it knows. A value takes
 * effect only when its kind is the one the setting expects, and a known key with another kind is
 * passed over without a message.
 */
#include "Ostrane.Kavi7/city/ContentEntry.h"

#include <limits>

#include "Ostrane.Kavi7/city/DefinitionRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/io/XmlScalar.h"
#include "engine/math/ColorUtility.h"
#include "engine/render/post/Bloom.h"
#include "engine/render/post/ColorLookup.h"
#include "engine/render/post/VolumeProfile.h"

namespace Ostrane::Kavi7::City {

ContentValue ContentParameter::GetValue() const {
    // The type name alone decides which alternative the variant holds, even when the text does not
    // parse: a bad float still gives a float 0 and a bad integer an int 0.
    if (type == FloatType) {
        return Engine::XmlScalar::ParseFloat(value).value_or(0.f);
    }
    if (type == ColourType) {
        Engine::Color color;
        return Engine::ColorUtility::TryParseHtmlString(value, color) ? color : Engine::Color(0.f, 0.f, 0.f, 0.f);
    }
    if (type == TextType) {
        return value;
    }
    if (type == IntegerType) {
        const auto parsed = Engine::XmlScalar::ParseInt(value);
        // The range is checked before the narrowing cast, so a text such as 3000000000 gives 0 and
        // not a wrapped number.
        if (!parsed || *parsed < std::numeric_limits<int>::min() || *parsed > std::numeric_limits<int>::max()) {
            return 0;
        }
        return static_cast<int>(*parsed);
    }
    throw Engine::FormatException("Unknown parameter type '" + type + "' for the look-preset parameter " + key);
}

void ContentParameter::Describe(Engine::XmlSchema<ContentParameter>& schema) {
    schema.Root("ContentParameter");
    schema.Attribute("key", &ContentParameter::key);
    schema.Attribute("type", &ContentParameter::type);
    schema.Attribute("value", &ContentParameter::value);
}

const std::string& ContentEntry::GetDisplayName() const {
    // Returns a reference to a member, so it holds only as long as the entry lives and that string
    // is left unchanged.
    return localisedName.empty() ? identifier : localisedName;
}

Engine::OrderedMap<std::string, ContentValue> ContentEntry::BuildValueMap() const {
    Engine::OrderedMap<std::string, ContentValue> values;
    for (const ContentParameter& parameter : parameters) {
        // The try stands inside the loop so that an unknown type costs only its own parameter.
        // GetValue throws before Set runs, so an earlier value under the same key stays.
        try {
            values.Set(parameter.key, parameter.GetValue());
        } catch (const Engine::FormatException& error) {
            Engine::Debug::LogError(std::string("Look preset '") + identifier + "': " + error.what());
        }
    }
    return values;
}

namespace {

using ValueMap = Engine::OrderedMap<std::string, ContentValue>;

template <class T>
const T* ValueOf(const ValueMap& values, const char* key) {
    const ContentValue* value = values.Find(key);
    // Null means either a missing key or a value of another kind; nothing is converted. A bloom
    // intensity given as "int" with the text "2" therefore leaves the float setting alone.
    return value != nullptr ? std::get_if<T>(value) : nullptr;
}

void OverrideFloat(Engine::FloatParameter& parameter, const ValueMap& values, const char* key) {
    if (const float* value = ValueOf<float>(values, key)) {
        parameter.Override(*value);
    }
}

} // namespace

bool ContentEntry::CreateRuntimeCopy(const DefinitionRegistry& registry,
                                     std::shared_ptr<Engine::VolumeProfile>& profile) {
    // The caller's pointer is replaced before the parameters are looked at, so it lets go of its
    // former profile even when the result is false.
    profile = std::make_shared<Engine::VolumeProfile>();
    if (parameters.empty()) {
        return false;
    }
    const ValueMap values = BuildValueMap();
    auto* bloom = profile->Add<Engine::Bloom>(false);
    OverrideFloat(bloom->intensity, values, BloomIntensityKey);
    OverrideFloat(bloom->threshold, values, BloomThresholdKey);
    OverrideFloat(bloom->scatter, values, BloomScatterKey);
    if (const auto* name = ValueOf<std::string>(values, BloomDirtKey)) {
        // Dirt textures are looked up in the second list and colour lookups in the first. A name
        // that is not found leaves the texture setting without an override.
        if (const NamedTexture* dirt = registry.FindInSecondList(*name)) {
            bloom->dirtTexture.Override(Engine::Ref<Engine::Object>(dirt->value.get()));
        }
    }
    OverrideFloat(bloom->dirtIntensity, values, BloomDirtIntensityKey);
    auto* lookup = profile->Add<Engine::ColorLookup>(false);
    if (const auto* name = ValueOf<std::string>(values, LookupTextureKey)) {
        if (const NamedTexture* texture = registry.FindInFirstList(*name)) {
            // Written only when the texture is found; this is the one change the method makes to
            // the preset itself.
            lastLookupName = texture->name;
            lookup->texture.Override(Engine::Ref<Engine::Object>(texture->value.get()));
        }
    }
    OverrideFloat(lookup->contribution, values, LookupContributionKey);
    return true;
}

void ContentEntry::Describe(Engine::XmlSchema<ContentEntry>& schema) {
    schema.Root("ContentEntry");
    // The localised name is not read from the file, so GetDisplayName gives the identifier until
    // that name is filled in.
    schema.Attribute("id", &ContentEntry::identifier);
    schema.Attribute("secondText", &ContentEntry::secondText);
    schema.Attribute("localisationKey", &ContentEntry::localisationKey);
    schema.List("parameters", "Parameter", &ContentEntry::parameters);
}

void ContentEntryTable::Describe(Engine::XmlSchema<ContentEntryTable>& schema) {
    schema.Root("ContentEntryTable");
    schema.FlatList("ContentEntry", &ContentEntryTable::entries);
}

} // namespace Ostrane::Kavi7::City
