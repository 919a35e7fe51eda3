#pragma once

namespace Engine {
class GameObject;
}

namespace Ostrane::Kavi7::City {

class Building;

// The building whose root component sits on this very object (not on a parent), when it is not being
// removed; null otherwise. What the cell markers and the brush look for under a collider.
[[nodiscard]] Building* FindStandingBuilding(const Engine::GameObject& object);
[[nodiscard]] inline bool IsStandingBuilding(const Engine::GameObject& object) {
    return FindStandingBuilding(object) != nullptr;
}

} // namespace Ostrane::Kavi7::City
