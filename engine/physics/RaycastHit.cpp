/*
 * Resolves a hit's body and transform on demand from its weakly held collider: each call checks
 * for null first, so a hit kept past the collider's destruction can still be asked.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

namespace Engine {

Rigidbody* RaycastHit::rigidbody() const {
    const Collider* hit = collider();
    return hit == nullptr ? nullptr : hit->attachedRigidbody();
}

Transform* RaycastHit::transform() const {
    const Collider* hit = collider();
    if (hit == nullptr) {
        return nullptr;
    }
    if (const Rigidbody* body = hit->attachedRigidbody()) {
        return &body->transform();
    }
    return &hit->transform();
}

} // namespace Engine
