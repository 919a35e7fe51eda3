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

// Every Building notes its object while it exists, so that the searches above rule out the ground and
// the scenery (most of what a marker's search finds) without walking their components. Called by
// Building's constructor and destructor only; main thread only.
void NoteBuildingObject(const Engine::GameObject& object);
void ForgetBuildingObject(const Engine::GameObject& object);

} // namespace Ostrane::Kavi7::City
