/*
 * Builds tweens that read and write a transform's position, rotation or scale. Moves, scales and
 * rotations towards an end value go through Shortcut, which wraps a getter and a setter around a
 * Ref to the transform. Added rotations use AxisAddPlugin, which keeps the starting rotation
 * itself, and punch and shake hand their own getter and setter to TweenManager. Each tween gets
 * the transform as its target, and its callbacks check that the transform still exists before
 * touching it.
 */
#include "engine/tween/TransformTweens.h"

#include <cmath>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/detail/TweenValue.h"

namespace Engine {

namespace {

// Reads and writes one property of a transform through a Ref, so the tween never holds a dangling pointer.
template <class T, class Get, class Set>
Tween Shortcut(Transform& transform, Get get, Set set, const T& endValue, float duration) {
    // The callbacks hold copies of this reference because they outlive the call. Once the
    // transform is gone, the getter answers a default T and the setter does nothing.
    const Ref<Transform> ref(&transform);
    return TweenManager::To(
               [ref, get]() -> T {
                   const Transform* t = ref.get();
                   return t != nullptr ? get(*t) : T{};
               },
               [ref, set](T value) {
                   if (Transform* t = ref.get()) {
                       set(*t, value);
                   }
               },
               endValue, duration)
        .SetTarget(&transform);
}

Vector3 Snap(Vector3 v, bool snapping) {
    return snapping ? Vector3{std::nearbyint(v.x), std::nearbyint(v.y), std::nearbyint(v.z)} : v;
}

// Tweens one component as a float, with axis 0, 1, 2 for x, y, z. The setter reads the whole
// position again at each write and replaces just that component, so tweens on the other axes are
// not overwritten with old values.
Tween MoveAxis(Transform& transform, int axis, float endValue, float duration, bool snapping, bool local) {
    return Shortcut<float>(
        transform, [axis, local](const Transform& t) { return (local ? t.localPosition() : t.position())[axis]; },
        [axis, local, snapping](Transform& t, float value) {
            Vector3 position = local ? t.localPosition() : t.position();
            position[axis] = snapping ? std::nearbyint(value) : value;
            local ? t.SetLocalPosition(position) : t.SetPosition(position);
        },
        endValue, duration);
}

Tween ScaleAxis(Transform& transform, int axis, float endValue, float duration) {
    return Shortcut<float>(
        transform, [axis](const Transform& t) { return t.localScale()[axis]; },
        [axis](Transform& t, float value) {
            // Read afresh for the same reason as in MoveAxis: x, y and z may be tweened side by
            // side.
            Vector3 scale = t.localScale();
            scale[axis] = value;
            t.SetLocalScale(scale);
        },
        endValue, duration);
}

// Adds a rotation, growing from none to `angles`, onto the rotation read at start.
class AxisAddPlugin final : public detail::TweenPlugin {
public:
    // local picks whether the local or the world rotation is read and written; localAxes picks the
    // side on which the added rotation is multiplied. The two are independent, so a local rotation
    // can also use WorldAxisAdd.
    AxisAddPlugin(Ref<Transform> transform, Vector3 angles, bool local, bool localAxes)
        : transform(std::move(transform)), angles(angles), local(local), localAxes(localAxes) {}

    // Records the rotation that Apply builds on; until this runs, base is the identity.
    void Start(bool) override {
        if (const Transform* t = transform.get()) {
            base = local ? t->localRotation() : t->rotation();
        }
    }
    void Apply(float easedPosition, int) override {
        Transform* t = transform.get();
        if (t == nullptr) {
            return;
        }
        // Each call starts again from base and not from the present rotation, so steps do not pile
        // up. With angles of 90 about y, a position of 0.5 adds 45 degrees to base and a position
        // of 1 the full 90.
        const Quaternion added = Quaternion::Euler(angles * easedPosition);
        // The order decides the axes: added on the right turns about the object's own axes, added
        // on the left about those of the space base is measured in, which is the parent's when
        // local is set.
        const Quaternion rotation = localAxes ? base * added : added * base;
        local ? t->SetLocalRotation(rotation) : t->SetRotation(rotation);
    }
    void MakeFrom(bool) override {}

private:
    Ref<Transform> transform;
    Vector3 angles;
    Quaternion base = Quaternion::identity;
    bool local;
    bool localAxes;
};

Tween Rotate(Transform& transform, Vector3 endValue, float duration, RotateMode mode, bool local) {
    switch (mode) {
    case RotateMode::FastBeyond360:
        // The Euler triple itself is tweened, so a run from 0 to 720 about y makes two full turns.
        return Shortcut<Vector3>(
            transform, [local](const Transform& t) { return local ? t.localEulerAngles() : t.eulerAngles(); },
            [local](Transform& t, Vector3 euler) { local ? t.SetLocalEulerAngles(euler) : t.SetEulerAngles(euler); },
            endValue, duration);
    case RotateMode::WorldAxisAdd:
    case RotateMode::LocalAxisAdd: {
        // endValue is an amount to add here, not a final orientation.
        auto plugin = std::make_unique<AxisAddPlugin>(Ref<Transform>(&transform), endValue, local,
                                                      mode == RotateMode::LocalAxisAdd);
        return TweenManager::Create(std::move(plugin), duration).SetTarget(&transform);
    }
    default:
        // The end angles become a quaternion first, where whole turns vanish: 370 degrees gives
        // the same end rotation as 10.
        return local ? DOLocalRotateQuaternion(transform, Quaternion::Euler(endValue), duration)
                     : DORotateQuaternion(transform, Quaternion::Euler(endValue), duration);
    }
}

} // namespace

// Rounding happens in the setter, on the value being written; the end value is handed to the tween
// unrounded.
Tween DOMove(Transform& transform, Vector3 endValue, float duration, bool snapping) {
    return Shortcut<Vector3>(
        transform, [](const Transform& t) { return t.position(); },
        [snapping](Transform& t, Vector3 v) { t.SetPosition(Snap(v, snapping)); }, endValue, duration);
}

Tween DOMoveX(Transform& transform, float endValue, float duration, bool snapping) {
    return MoveAxis(transform, 0, endValue, duration, snapping, false);
}

Tween DOMoveY(Transform& transform, float endValue, float duration, bool snapping) {
    return MoveAxis(transform, 1, endValue, duration, snapping, false);
}

Tween DOMoveZ(Transform& transform, float endValue, float duration, bool snapping) {
    return MoveAxis(transform, 2, endValue, duration, snapping, false);
}

// Works on the position relative to the parent, so the object still follows a parent that moves
// during the tween.
Tween DOLocalMove(Transform& transform, Vector3 endValue, float duration, bool snapping) {
    return Shortcut<Vector3>(
        transform, [](const Transform& t) { return t.localPosition(); },
        [snapping](Transform& t, Vector3 v) { t.SetLocalPosition(Snap(v, snapping)); }, endValue, duration);
}

Tween DOLocalMoveX(Transform& transform, float endValue, float duration, bool snapping) {
    return MoveAxis(transform, 0, endValue, duration, snapping, true);
}

Tween DOLocalMoveY(Transform& transform, float endValue, float duration, bool snapping) {
    return MoveAxis(transform, 1, endValue, duration, snapping, true);
}

Tween DOLocalMoveZ(Transform& transform, float endValue, float duration, bool snapping) {
    return MoveAxis(transform, 2, endValue, duration, snapping, true);
}

Tween DORotate(Transform& transform, Vector3 endValue, float duration, RotateMode mode) {
    return Rotate(transform, endValue, duration, mode, false);
}

Tween DORotateQuaternion(Transform& transform, Quaternion endValue, float duration) {
    return Shortcut<Quaternion>(
        transform, [](const Transform& t) { return t.rotation(); },
        [](Transform& t, Quaternion q) { t.SetRotation(q); }, endValue, duration);
}

Tween DOLocalRotate(Transform& transform, Vector3 endValue, float duration, RotateMode mode) {
    return Rotate(transform, endValue, duration, mode, true);
}

Tween DOLocalRotateQuaternion(Transform& transform, Quaternion endValue, float duration) {
    return Shortcut<Quaternion>(
        transform, [](const Transform& t) { return t.localRotation(); },
        [](Transform& t, Quaternion q) { t.SetLocalRotation(q); }, endValue, duration);
}

Tween DOScale(Transform& transform, Vector3 endValue, float duration) {
    return Shortcut<Vector3>(
        transform, [](const Transform& t) { return t.localScale(); },
        [](Transform& t, Vector3 v) { t.SetLocalScale(v); }, endValue, duration);
}

// The number is an end scale for all three axes, not a factor: unless the tween is made relative,
// 2 takes a scale of (1, 3, 1) to (2, 2, 2).
Tween DOScale(Transform& transform, float endValue, float duration) {
    return DOScale(transform, Vector3{endValue, endValue, endValue}, duration);
}

Tween DOScaleX(Transform& transform, float endValue, float duration) {
    return ScaleAxis(transform, 0, endValue, duration);
}

Tween DOScaleY(Transform& transform, float endValue, float duration) {
    return ScaleAxis(transform, 1, endValue, duration);
}

Tween DOScaleZ(Transform& transform, float endValue, float duration) {
    return ScaleAxis(transform, 2, endValue, duration);
}

Tween DOPunchScale(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    const Ref<Transform> ref(&transform);
    // Punch is called without Shortcut, so the check for a vanished transform is repeated here;
    // the getter then answers a scale of one.
    return TweenManager::Punch([ref] { return ref ? ref->localScale() : Vector3::one; },
                               [ref](Vector3 v) {
                                   if (Transform* t = ref.get()) {
                                       t->SetLocalScale(v);
                                   }
                               },
                               punch, duration, vibrato, elasticity)
        .SetTarget(&transform);
}

Tween DOShakePosition(Transform& transform, float duration, float strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut) {
    // The Vector3 argument selects the overload below, so this does not call itself.
    return DOShakePosition(transform, duration, Vector3{strength, strength, strength}, vibrato, randomness, snapping,
                           fadeOut);
}

Tween DOShakePosition(Transform& transform, float duration, Vector3 strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut) {
    const Ref<Transform> ref(&transform);
    // Snapping is passed on to Shake, so the setter writes the value as it comes, without Snap.
    return TweenManager::Shake([ref] { return ref ? ref->position() : Vector3::zero; },
                               [ref](Vector3 v) {
                                   if (Transform* t = ref.get()) {
                                       t->SetPosition(v);
                                   }
                               },
                               duration, strength, vibrato, randomness, snapping, fadeOut)
        .SetTarget(&transform);
}

} // namespace Engine
