/*
 * Parses the colour texts of a style header, draws its random weight, and ties the fields of the
 * header and the manifest to their XML names. The colours are not cached: each call parses the
 * current text again.
 */
#include "Ostrane.Kavi7/city/ColourPairDefinition.h"

#include "engine/math/ColorUtility.h"
#include "engine/math/Random.h"

namespace Ostrane::Kavi7::City {

namespace {

Engine::Color ParseOrClear(const std::string& text) {
    Engine::Color color;
    if (!Engine::ColorUtility::TryParseHtmlString(text, color)) {
        // Built afresh instead of returning `color`, so the result does not depend on what a
        // failed parse left there.
        return Engine::Color(0.f, 0.f, 0.f, 0.f);
    }
    return color;
}

} // namespace

Engine::Color ColourPairDefinition::PrimaryColor() const {
    return ParseOrClear(primaryColour);
}

Engine::Color ColourPairDefinition::SecondaryColor() const {
    return ParseOrClear(secondaryColour);
}

float ColourPairDefinition::Weight(float factor) {
    // Each call rolls again, so a caller that compares weights must keep the number it got. A roll
    // of 0.5 with weight 2 and factor 3 gives 3.
    return Engine::Random::Range(0.f, 1.f) * weight * factor;
}

void ColourPairDefinition::Describe(Engine::XmlSchema<ColourPairDefinition>& schema) {
    // These names are the file format; after a rename, files written earlier no longer match.
    schema.Root("ColourPairDefinition");
    schema.Element("identifier", &ColourPairDefinition::identifier);
    schema.Element("name", &ColourPairDefinition::name);
    schema.Element("thirdText", &ColourPairDefinition::thirdText);
    schema.Element("debugOnly", &ColourPairDefinition::debugOnly);
    schema.Element("secondFlag", &ColourPairDefinition::secondFlag);
    schema.Element("weight", &ColourPairDefinition::weight);
    schema.Element("primaryColour", &ColourPairDefinition::primaryColour);
    schema.Element("secondaryColour", &ColourPairDefinition::secondaryColour);
    schema.Element("dataFile", &ColourPairDefinition::dataFile);
    schema.Element("itemsFile", &ColourPairDefinition::itemsFile);
    schema.Element("extraValue", &ColourPairDefinition::extraValue);
}

void ContentManifest::Describe(Engine::XmlSchema<ContentManifest>& schema) {
    schema.Root("ContentManifest");
    schema.List("headers", "ColourPairDefinition", &ContentManifest::headers);
}

} // namespace Ostrane::Kavi7::City
