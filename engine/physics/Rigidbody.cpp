/*
 * Clones by adding a fresh component, since there is no state to copy.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/scene/GameObject.h"

namespace Engine {

Component* Rigidbody::CloneInto(GameObject& target, CloneMap& map) const {
    static_cast<void>(map);
    return target.AddComponent<Rigidbody>();
}

} // namespace Engine
