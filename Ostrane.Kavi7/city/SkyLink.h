#pragma once

#include "engine/core/Ref.h"

namespace Ostrane::Kavi7::City {

class Building;

// One link between two neighbouring buildings; the sky-link manager owns it and both ends list it.
class SkyLink {
public:
    SkyLink(Building& first, Building& second);

    // Null once that building is gone.
    [[nodiscard]] Building* a() const { return first.get(); }
    [[nodiscard]] Building* b() const { return second.get(); }

private:
    Engine::Ref<Building> first;
    Engine::Ref<Building> second;
};

} // namespace Ostrane::Kavi7::City
