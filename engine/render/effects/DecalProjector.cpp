/*
 * Turns a decal's size and pivot into one cube draw whose matrix places the box in the world.
 * Collect submits it with the renderer's material and optional property block.
 */
#include "engine/render/effects/DecalProjector.h"

#include "engine/render/DrawList.h"
#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

Matrix4x4 DecalProjector::boxToWorldMatrix() const {
    // The unit cube is scaled by size, moved to pivot, then carried along by the object's
    // transform.
    return transform().localToWorldMatrix() * Matrix4x4::TRS(settings.pivot, Quaternion::identity, settings.size);
}

Bounds DecalProjector::localBounds() const {
    return Bounds(settings.pivot, settings.size);
}

Component* DecalProjector::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<DecalProjector>();
    CopyRendererState(*copy);
    copy->settings = settings;
    return copy;
}

void DecalProjector::Collect(DrawList& list) {
    Material* drawn = sharedMaterial();
    // A zero extent would make the matrix singular, and the Decal shader inverts it to get back
    // into box space.
    if (drawn == nullptr || settings.size.x == 0.0f || settings.size.y == 0.0f || settings.size.z == 0.0f) {
        return;
    }
    DrawItem item;
    item.mesh = Primitives::Shared(PrimitiveType::Cube);
    item.material = drawn;
    item.localToWorld = boxToWorldMatrix();
    item.worldBounds = TransformBounds(item.localToWorld, item.mesh->bounds());
    item.block = HasPropertyBlock() ? &propertyBlock() : nullptr;
    list.Add(item);
}

} // namespace Engine
