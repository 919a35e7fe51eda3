#pragma once

#include <memory>

#include "Ostrane.Kavi7/city/OfferDefinition.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Button;
class Image;
} // namespace Engine

namespace Ostrane::Kavi7::City {

// One offer on screen: the definition's icon on a button.
class OfferEntry final : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Image> image;
    Engine::Ref<Engine::Button> button;
    int threshold = 0; // the building count it was shown at
    std::shared_ptr<const OfferDefinition> definition;
};

} // namespace Ostrane::Kavi7::City
