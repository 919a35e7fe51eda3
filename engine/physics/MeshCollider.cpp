/*
 * Makes a collider shape from a mesh, either its convex hull or its triangle surface. Assigning a
 * mesh bakes it into shared triangle data; MakeShape then builds a light per-collider shape from
 * that data whenever the base finds the shape stale or the scale changed. Changing the convex flag
 * or cloning reuses the baked data without reading the mesh again.
 */
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <cmath>

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ColliderBody.h"
#include "engine/physics/detail/MeshShape.h"
#include "engine/scene/GameObject.h"

namespace Engine {

namespace {

// A triangle mesh cannot be squashed flat: its queries divide by the scale.
constexpr float MinimumMeshScale = 1e-6f;

} // namespace

MeshCollider::MeshCollider() : Collider(settings) {}

void MeshCollider::SetSharedMesh(Mesh* mesh) {
    settings.sharedMesh = Ref<Mesh>(mesh);
    // This overload leaves ownership with the caller, so a share from an earlier assignment is
    // given up.
    settings.keptMesh.reset();
    Bake();
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    // The raw pointer is taken before the move below empties mesh.
    settings.sharedMesh = Ref<Mesh>(mesh.get());
    settings.keptMesh = std::move(mesh);
    Bake();
}

void MeshCollider::SetConvex(bool value) {
    if (settings.convex == value) {
        return;
    }
    // The baked data serves both forms, so no new bake is needed.
    settings.convex = value;
    SettingsChanged();
}

Component* MeshCollider::CloneInto(GameObject& target, CloneMap& map) const {
    static_cast<void>(map);
    auto* copy = target.AddComponent<MeshCollider>();
    copy->settings = settings;
    copy->baked = baked; // the same mesh as read when it was assigned here
    copy->SettingsChanged();
    return copy;
}

void MeshCollider::Bake() {
    const Mesh* mesh = settings.sharedMesh.get();
    // No mesh leaves baked null, from which MakeShape returns an empty shape.
    baked = mesh == nullptr ? nullptr : detail::MeshShape::Of(*mesh);
    SettingsChanged();
}

detail::ColliderShape MeshCollider::MakeShape(Vector3 worldScale) const {
    // Restores the type that the header hides behind void; the cast pointer shares ownership.
    auto shared = std::static_pointer_cast<const detail::MeshShape>(baked);
    // Absolute values let mirrored scales through: -1 passes, 0 gives no shape.
    if (!shared || std::abs(worldScale.x) < MinimumMeshScale || std::abs(worldScale.y) < MinimumMeshScale ||
        std::abs(worldScale.z) < MinimumMeshScale) {
        return {};
    }
    if (settings.convex) {
        // Bullet copies the points, so the hull needs no owner for the vertices and the second
        // member stays null.
        auto hull = std::make_unique<btConvexHullShape>(
            &shared->vertices[0].x, static_cast<int>(shared->vertices.size()), static_cast<int>(sizeof(Vector3)));
        hull->setMargin(0.0f);
        hull->setLocalScaling(detail::ToBullet(worldScale));
        return {std::move(hull), nullptr};
    }
    if (!shared->tree) {
        return {};
    }
    // Bullet's scaled shape holds a non-const pointer but never changes the shared tree.
    auto* tree = const_cast<btBvhTriangleMeshShape*>(shared->tree.get());
    // Bullet keeps just a raw pointer to the tree; returning shared beside the shape keeps the
    // tree alive for as long as the shape needs it.
    return {std::make_unique<btScaledBvhTriangleMeshShape>(tree, detail::ToBullet(worldScale)), shared};
}

} // namespace Engine
