#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::Editing {

// What one pointer ray found this frame. A value: tools get their own copy. The object is held weakly,
// so a hit kept past the frame reads null once the object is destroyed.
struct PointerHit {
    PointerHit() = default;
    // The rounded point is derived here (each axis to the nearest whole number, halves to even).
    PointerHit(Engine::GameObject* object, Engine::Vector3 point, Engine::Vector3 normal, bool outsideView);

    [[nodiscard]] Engine::GameObject* gameObject() const { return object.get(); }
    // The hit object's position on the ground plane (y = 0), x and z rounded when asked; zero without an
    // object.
    [[nodiscard]] Engine::Vector3 GetObjectPosition(bool round) const;

    Engine::Ref<Engine::GameObject> object; // null on a miss
    Engine::Vector3 point;                  // zero on a miss
    Engine::Vector3 roundedPoint;
    Engine::Vector3 normal; // zero on a miss
    bool outsideView = false;
};

} // namespace Ostrane::Kavi7::Editing
