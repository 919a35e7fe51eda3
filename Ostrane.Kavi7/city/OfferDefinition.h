#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace Engine {
class Prefab;
class Sprite;
class Transform;
} // namespace Engine

namespace Ostrane::Kavi7::City {

// A special building the city offers once it has grown to a building count drawn from the world's seed.
struct OfferDefinition {
    std::string name; // for the log
    int lowestCount = 99;
    int highestCount = 99; // excluded from the draw unless equal to the lowest
    std::shared_ptr<Engine::Sprite> icon;
    std::string offerText;
    std::string acceptLabel;
    std::string declineLabel;
    std::string acceptText;
    std::string declineText;
    std::string cellStyleId; // the catalog key of the building's cell style
};

struct OfferSettings {
    std::vector<std::shared_ptr<const OfferDefinition>> definitions;
    Engine::Ref<Engine::Transform> entryParent;
    std::shared_ptr<Engine::Prefab> entryPrefab; // its root carries an OfferEntry
};

} // namespace Ostrane::Kavi7::City
