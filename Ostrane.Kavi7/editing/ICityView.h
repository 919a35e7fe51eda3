#pragma once

#include "Ostrane.Kavi7/editing/PointerHit.h"

namespace Engine {
class GameObject;
}

namespace Ostrane::Kavi7::Editing {

// What editing needs to know about a hit object: which of the city's kinds of object it carries.
struct CityObjectKinds {
    bool ground = false;        // the world grid
    bool part = false;          // a building part
    bool partHasParent = false; // the part is mounted on a building
    bool building = false;
    [[nodiscard]] bool any() const { return ground || part || building; }
};

// The city as the pointer sees it. The world grid implements it (its adapter lives with the grid
// wiring); tests use a fake.
class ICityView {
public:
    virtual ~ICityView() = default;
    // Null gives no kinds.
    [[nodiscard]] virtual CityObjectKinds Classify(const Engine::GameObject* object) const = 0;
    // Highlights the ground cell under the hit, or removes the highlight when the hover state changes.
    virtual void UpdateHoverHighlight(const PointerHit& hit) = 0;
};

} // namespace Ostrane::Kavi7::Editing
