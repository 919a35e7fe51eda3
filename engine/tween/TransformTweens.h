#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace Engine {

class Transform;

// How DORotate reaches its end angles.
enum class RotateMode {
    Fast = 0,          // the shortest way to the end rotation, never a full turn or more
    FastBeyond360 = 1, // the Euler angles run from the current ones to the given ones, full turns included
    WorldAxisAdd = 2,  // the given angles are added about the world axes
    LocalAxisAdd = 3,  // the given angles are added about the object's own axes
};

// Tween shortcuts on a transform. Each tween's target is the transform, so Kill(transform) stops them and
// a destroyed transform drops them untouched. snapping rounds positions to whole units. Start values
// are read when the tween starts.
Tween DOMove(Transform& transform, Vector3 endValue, float duration, bool snapping = false);
Tween DOMoveX(Transform& transform, float endValue, float duration, bool snapping = false);
Tween DOMoveY(Transform& transform, float endValue, float duration, bool snapping = false);
Tween DOMoveZ(Transform& transform, float endValue, float duration, bool snapping = false);
Tween DOLocalMove(Transform& transform, Vector3 endValue, float duration, bool snapping = false);
Tween DOLocalMoveX(Transform& transform, float endValue, float duration, bool snapping = false);
Tween DOLocalMoveY(Transform& transform, float endValue, float duration, bool snapping = false);
Tween DOLocalMoveZ(Transform& transform, float endValue, float duration, bool snapping = false);

// Angles in degrees.
Tween DORotate(Transform& transform, Vector3 endValue, float duration, RotateMode mode = RotateMode::Fast);
Tween DORotateQuaternion(Transform& transform, Quaternion endValue, float duration);
Tween DOLocalRotate(Transform& transform, Vector3 endValue, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotateQuaternion(Transform& transform, Quaternion endValue, float duration);

// Local scale.
Tween DOScale(Transform& transform, Vector3 endValue, float duration);
Tween DOScale(Transform& transform, float endValue, float duration);
Tween DOScaleX(Transform& transform, float endValue, float duration);
Tween DOScaleY(Transform& transform, float endValue, float duration);
Tween DOScaleZ(Transform& transform, float endValue, float duration);

// Punches the local scale towards scale + punch and back (see TweenManager::Punch).
Tween DOPunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.f);
// Shakes the world position (see TweenManager::Shake).
Tween DOShakePosition(Transform& transform, float duration, float strength = 1.f, int vibrato = 10,
                      float randomness = 90.f, bool snapping = false, bool fadeOut = true);
Tween DOShakePosition(Transform& transform, float duration, Vector3 strength, int vibrato = 10, float randomness = 90.f,
                      bool snapping = false, bool fadeOut = true);

} // namespace Engine
