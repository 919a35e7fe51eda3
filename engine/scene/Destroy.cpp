/*
 * Sorts destruction requests by liveness and type: Destroy queues a live object, while
 * DestroyImmediate finds out whether it is a game object or a component and destroys it before
 * returning.
 */
#include "engine/scene/Destroy.h"

#include "engine/core/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/detail/SceneInternals.h"

namespace Engine {

void Destroy(Object* object) {
    if (IsAlive(object)) {
        detail::SceneInternals::QueueDestroy(*object);
    }
}

void DestroyImmediate(Object* object) {
    if (!IsAlive(object)) {
        return;
    }
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
        detail::SceneInternals::DestroyGameObjectNow(*gameObject);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        detail::SceneInternals::DestroyComponentNow(*component);
    } else {
        // Other kinds of Object are left alone apart from this warning.
        Debug::LogWarning("DestroyImmediate: '" + object->name() + "' is not a game object or component", object);
    }
}

} // namespace Engine
