#pragma once

#include <string>
#include <vector>

#include "Ostran.Core/records/IWeighted.h"
#include "engine/io/XmlSchema.h"
#include "engine/math/Color.h"

namespace Ostrane::Kavi7::City {

// The header of one cell style, as the content manifest lists it.
class ColourPairDefinition : public Ostran::Core::IWeighted {
public:
    static constexpr const char* DefaultColourText = "#808080";

    std::string identifier;
    std::string name;
    std::string thirdText;
    bool debugOnly = false; // skipped outside debug builds
    bool secondFlag = false;
    float weight = 1.f;
    std::string primaryColour = DefaultColourText;
    std::string secondaryColour = DefaultColourText;
    std::string dataFile;   // the style's CellDefinitionData under the content folder
    std::string itemsFile;  // its ItemDefinitionList; empty for none
    bool isDefault = false; // set when the content is loaded, never read from the file
    int extraValue = 0;

    // Transparent black for a colour text that does not parse.
    [[nodiscard]] Engine::Color PrimaryColor() const;
    [[nodiscard]] Engine::Color SecondaryColor() const;

    [[nodiscard]] float Weight(float factor) override;

    static void Describe(Engine::XmlSchema<ColourPairDefinition>& schema);
};

// The list of cell styles: the entry point of the content.
struct ContentManifest {
    std::vector<ColourPairDefinition> headers;

    static void Describe(Engine::XmlSchema<ContentManifest>& schema);
};

} // namespace Ostrane::Kavi7::City
