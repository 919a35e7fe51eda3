#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/detail/ChildList.h"

namespace Engine {

namespace detail {
struct PoseWatch;
}

// The frame a rotation or translation is given in.
enum class Space { World, Self };

// Position, rotation and scale of a game object, and its place in the hierarchy: a parent and ordered
// children (the sibling index). Roots are ordered among their scene's roots the same way.
// The world matrix is cached: a change marks the transform and its descendants stale (stopping at those
// already stale), and the next world query rebuilds only the stale chain above it.
class Transform : public Component {
public:
    Transform();

    [[nodiscard]] Transform* parent() const { return parentTransform; }
    // Moves under `parent` (null: becomes a root of its scene, appended last), as the last child. With
    // worldPositionStays the world pose is kept (as far as scale allows), otherwise the local values
    // are. A parent in another scene moves the object to that scene. Throws ArgumentException when the
    // parent is this transform or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    [[nodiscard]] std::size_t childCount() const { return children.size(); }
    // Throws ArgumentOutOfRangeException for an index outside [0, childCount).
    [[nodiscard]] Transform& GetChild(std::size_t index) const;
    [[nodiscard]] int GetSiblingIndex() const;
    // Clamped to the valid range, like the platform.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // A descendant by name or by a path of names ("Body/Arm"); direct children for a plain name.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    // True when this is `ancestor` or lies below it.
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;
    [[nodiscard]] Transform& root() const;

    [[nodiscard]] Vector3 localPosition() const { return localPositionValue; }
    void SetLocalPosition(Vector3 value);
    [[nodiscard]] Quaternion localRotation() const { return localRotationValue; }
    void SetLocalRotation(Quaternion value);
    [[nodiscard]] Vector3 localScale() const { return localScaleValue; }
    void SetLocalScale(Vector3 value);
    [[nodiscard]] Vector3 localEulerAngles() const { return localRotationValue.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);

    [[nodiscard]] Vector3 position() const;
    void SetPosition(Vector3 value);
    // The parent's rotation times the local one (scale and shear of parents ignored).
    [[nodiscard]] Quaternion rotation() const;
    void SetRotation(Quaternion value);
    [[nodiscard]] Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    // The world scale along the object's own axes; approximate under rotated non-uniformly scaled parents.
    [[nodiscard]] Vector3 lossyScale() const;

    [[nodiscard]] const Matrix4x4& localToWorldMatrix() const;
    [[nodiscard]] const Matrix4x4& worldToLocalMatrix() const;

    [[nodiscard]] Vector3 forward() const { return rotation() * Vector3::forward; }
    [[nodiscard]] Vector3 right() const { return rotation() * Vector3::right; }
    [[nodiscard]] Vector3 up() const { return rotation() * Vector3::up; }
    // Turns the object so that its axis points along `direction` (forward keeps the world up).
    void SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }
    void SetRight(Vector3 direction) { SetRotation(Quaternion::FromToRotation(Vector3::right, direction)); }
    void SetUp(Vector3 direction) { SetRotation(Quaternion::FromToRotation(Vector3::up, direction)); }

    // Points, scaled and rotated and moved; directions, rotated only; vectors, scaled and rotated.
    [[nodiscard]] Vector3 TransformPoint(Vector3 point) const;
    [[nodiscard]] Vector3 InverseTransformPoint(Vector3 point) const;
    [[nodiscard]] Vector3 TransformDirection(Vector3 direction) const;
    [[nodiscard]] Vector3 InverseTransformDirection(Vector3 direction) const;
    [[nodiscard]] Vector3 TransformVector(Vector3 vector) const;
    [[nodiscard]] Vector3 InverseTransformVector(Vector3 vector) const;

    // Turns forward towards the target; nothing happens when it sits at this position.
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up) { LookAt(target.position(), worldUp); }
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up);
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(float x, float y, float z, Space relativeTo = Space::Self) { Rotate(Vector3{x, y, z}, relativeTo); }
    void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
    // In Space::Self the translation follows the object's rotation (not its scale).
    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Translate(float x, float y, float z, Space relativeTo = Space::Self) {
        Translate(Vector3{x, y, z}, relativeTo);
    }

private:
    friend struct detail::SceneInternals;
    friend struct detail::PoseWatch;

    // The list this transform is in: its parent's children, or its scene's roots.
    [[nodiscard]] detail::ChildList& Siblings() const;
    void MarkDirty();
    void EnsureWorld() const;
    void RebuildWorld() const;
    void EnsureWorldRotation() const;
    // The local pose that gives `world` under the current parent.
    void SetLocalFromWorld(const Matrix4x4& world, Quaternion worldRotation);

    // What marking stale and rebuilding the world pose read comes first, the inverse (rarely asked for) last.
    mutable bool worldStale = false;
    mutable bool inverseStale = false;
    // The world rotation is composed only when asked for: most frames read positions and matrices alone.
    mutable bool rotationStale = false;
    std::uint16_t poseWatchers = 0; // see detail::PoseWatch
    Transform* parentTransform = nullptr;
    detail::ChildList children;
    Vector3 localPositionValue = Vector3::zero;
    Quaternion localRotationValue = Quaternion::identity;
    Vector3 localScaleValue = Vector3::one;
    mutable Quaternion worldRotationValue = Quaternion::identity;
    mutable Matrix4x4 worldMatrix = Matrix4x4::identity;
    mutable Matrix4x4 inverseWorldMatrix = Matrix4x4::identity;
};

} // namespace Engine
