#pragma once

#include "engine/scene/Component.h"

namespace Engine {

// Marks the root of a body made of the colliders on its object and below it. A query that hits one of
// those colliders reports this object's transform, and trigger zones react only to pairs where one side
// has a body. Nothing moves it: the game needs no dynamics.
class Rigidbody final : public Component {
public:
    Component* CloneInto(GameObject& target, CloneMap& map) const override;
};

} // namespace Engine
