#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class GameObject;
}

namespace Ostrane::Kavi7::City {

class PartModelDetails;

// The building component that shows the model for the building's level.
class BuildingLevelVisual : public Engine::Behaviour {
public:
    // (the new model's details, instant), raised after every model swap.
    Engine::Event<PartModelDetails&, bool> modelChanged;

    // The model now shown, or null.
    [[nodiscard]] Engine::GameObject* modelInstance() const { return model.get(); }
    [[nodiscard]] PartModelDetails* details() const { return modelDetails.get(); }

private:
    Engine::Ref<Engine::GameObject> model;
    Engine::Ref<PartModelDetails> modelDetails;
};

} // namespace Ostrane::Kavi7::City
