#include "engine/scene/Transform.h"

#include <algorithm>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/detail/PoseWatch.h"
#include "engine/scene/detail/SceneInternals.h"

namespace Engine {

namespace {

#if defined(__SSE2__)

// Lanes {low[i], low[j], high[k], high[l]}.
template <int I, int J, int K, int L>
__m128 Pick(__m128 low, __m128 high) {
    return _mm_shuffle_ps(low, high, _MM_SHUFFLE(L, K, J, I));
}

// The columns of a local matrix: rotation times scale in c0..c2, the position in c3. Lane 3 is not used.
struct Columns {
    __m128 c0, c1, c2, c3;
};

// Matrix4x4::TRS, one column per vector: each lane does the same operations in the same order as the
// field-by-field version, so the bits are the same. A subtraction becomes the addition of the negated
// value (which IEEE arithmetic defines it as), and -0 is added in lanes that have nothing to add, since
// it leaves every value as it is (+0 would turn -0 into +0).
Columns LocalColumns(Vector3 position, Quaternion rotation, Vector3 scale) {
    const __m128 q = _mm_loadu_ps(&rotation.x); // x y z w
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 minusZero = _mm_set1_ps(-0.0f);
    const __m128 one = _mm_set_ss(1.0f);
    const __m128 squares = _mm_mul_ps(_mm_mul_ps(q, q), two);                                         // xx yy zz
    const __m128 mixed = _mm_mul_ps(_mm_mul_ps(Pick<0, 0, 1, 3>(q, q), Pick<1, 2, 2, 3>(q, q)), two); // xy xz yz
    const __m128 byW = _mm_mul_ps(_mm_mul_ps(Pick<3, 3, 3, 3>(q, q), q), two);                        // wx wy wz
    const __m128 minusSquares = _mm_xor_ps(squares, minusZero);
    const __m128 minusByW = _mm_xor_ps(byW, minusZero);
    // (1 - yy - zz, xy + wz, xz - wy)
    const __m128 oneMixed = Pick<0, 0, 0, 1>(one, mixed);
    const __m128 a0 = Pick<0, 2, 3, 3>(oneMixed, oneMixed);
    const __m128 b0 = Pick<0, 2, 1, 1>(Pick<1, 1, 2, 2>(minusSquares, byW), minusByW);
    const __m128 d0 = _mm_move_ss(minusZero, Pick<2, 2, 2, 2>(minusSquares, minusSquares));
    // (xy - wz, 1 - xx - zz, yz + wx)
    const __m128 a1 = Pick<0, 2, 2, 2>(Pick<0, 0, 0, 0>(mixed, one), mixed);
    const __m128 b1 = Pick<0, 2, 0, 0>(Pick<2, 2, 0, 0>(minusByW, minusSquares), byW);
    const __m128 d1 = Pick<0, 2, 0, 0>(Pick<0, 0, 2, 2>(minusZero, minusSquares), minusZero);
    // (xz + wy, yz - wx, 1 - xx - yy)
    const __m128 a2 = Pick<1, 2, 0, 0>(mixed, one);
    const __m128 b2 = Pick<0, 2, 0, 0>(Pick<1, 1, 0, 0>(byW, minusByW), minusSquares);
    const __m128 d2 = Pick<0, 0, 1, 1>(minusZero, minusSquares);
    return {_mm_mul_ps(_mm_add_ps(_mm_add_ps(a0, b0), d0), _mm_set1_ps(scale.x)),
            _mm_mul_ps(_mm_add_ps(_mm_add_ps(a1, b1), d1), _mm_set1_ps(scale.y)),
            _mm_mul_ps(_mm_add_ps(_mm_add_ps(a2, b2), d2), _mm_set1_ps(scale.z)),
            _mm_set_ps(0.0f, position.z, position.y, position.x)};
}

// The bottom row is set, not computed: 0 * inf in a column must not turn it into NaN.
__m128 KeepXyz() {
    return _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
}
__m128 LastRow() {
    return _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
}

void StoreAffine(const Columns& local, Matrix4x4& out) {
    _mm_storeu_ps(&out.m00, _mm_and_ps(local.c0, KeepXyz()));
    _mm_storeu_ps(&out.m01, _mm_and_ps(local.c1, KeepXyz()));
    _mm_storeu_ps(&out.m02, _mm_and_ps(local.c2, KeepXyz()));
    _mm_storeu_ps(&out.m03, _mm_or_ps(local.c3, LastRow()));
}

// out = parent * local for affine matrices (bottom row 0 0 0 1), the only kind a hierarchy of TRS poses
// makes, written straight into its destination. Each column is one vector: the same products summed in
// the same order as Matrix4x4's multiply, so the results are the same to the bit, in a quarter of the
// instructions; a deep hierarchy waits on this multiply once per level.
void ComposeAffine(const Matrix4x4& a, const Columns& b, Matrix4x4& out) {
    const __m128 a0 = _mm_loadu_ps(&a.m00);
    const __m128 a1 = _mm_loadu_ps(&a.m01);
    const __m128 a2 = _mm_loadu_ps(&a.m02);
    const __m128 a3 = _mm_loadu_ps(&a.m03);
    const auto column = [&](__m128 c) {
        const __m128 sum = _mm_add_ps(_mm_mul_ps(a0, Pick<0, 0, 0, 0>(c, c)), _mm_mul_ps(a1, Pick<1, 1, 1, 1>(c, c)));
        return _mm_add_ps(sum, _mm_mul_ps(a2, Pick<2, 2, 2, 2>(c, c)));
    };
    _mm_storeu_ps(&out.m00, _mm_and_ps(column(b.c0), KeepXyz()));
    _mm_storeu_ps(&out.m01, _mm_and_ps(column(b.c1), KeepXyz()));
    _mm_storeu_ps(&out.m02, _mm_and_ps(column(b.c2), KeepXyz()));
    _mm_storeu_ps(&out.m03, _mm_or_ps(_mm_and_ps(_mm_add_ps(column(b.c3), a3), KeepXyz()), LastRow()));
}

#else

// out = parent * local for affine matrices (bottom row 0 0 0 1), the only kind a hierarchy of TRS poses
// makes, written straight into its destination: the products Matrix4x4's multiply sums, in its order.
void ComposeAffine(const Matrix4x4& a, const Matrix4x4& b, Matrix4x4& out) {
    const float m00 = a.m00 * b.m00 + a.m01 * b.m10 + a.m02 * b.m20;
    const float m10 = a.m10 * b.m00 + a.m11 * b.m10 + a.m12 * b.m20;
    const float m20 = a.m20 * b.m00 + a.m21 * b.m10 + a.m22 * b.m20;
    const float m01 = a.m00 * b.m01 + a.m01 * b.m11 + a.m02 * b.m21;
    const float m11 = a.m10 * b.m01 + a.m11 * b.m11 + a.m12 * b.m21;
    const float m21 = a.m20 * b.m01 + a.m21 * b.m11 + a.m22 * b.m21;
    const float m02 = a.m00 * b.m02 + a.m01 * b.m12 + a.m02 * b.m22;
    const float m12 = a.m10 * b.m02 + a.m11 * b.m12 + a.m12 * b.m22;
    const float m22 = a.m20 * b.m02 + a.m21 * b.m12 + a.m22 * b.m22;
    const float m03 = a.m00 * b.m03 + a.m01 * b.m13 + a.m02 * b.m23 + a.m03;
    const float m13 = a.m10 * b.m03 + a.m11 * b.m13 + a.m12 * b.m23 + a.m13;
    const float m23 = a.m20 * b.m03 + a.m21 * b.m13 + a.m22 * b.m23 + a.m23;
    out.m00 = m00;
    out.m10 = m10;
    out.m20 = m20;
    out.m30 = 0.0f;
    out.m01 = m01;
    out.m11 = m11;
    out.m21 = m21;
    out.m31 = 0.0f;
    out.m02 = m02;
    out.m12 = m12;
    out.m22 = m22;
    out.m32 = 0.0f;
    out.m03 = m03;
    out.m13 = m13;
    out.m23 = m23;
    out.m33 = 1.0f;
}

#endif

// parent * local, as Quaternion's operator* computes it: every lane sums the same products in the same
// order (a subtraction is the addition of the negated product, which is exact), so the bits are the same.
Quaternion ComposeRotation(Quaternion a, Quaternion b) {
#if defined(__SSE2__)
    const __m128 av = _mm_loadu_ps(&a.x); // x y z w
    const __m128 bv = _mm_loadu_ps(&b.x);
    const __m128 flipW = _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(0x80000000u), 0, 0, 0));
    const __m128 flipAll = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(0x80000000u)));
    const __m128 t0 = _mm_mul_ps(_mm_shuffle_ps(av, av, _MM_SHUFFLE(3, 3, 3, 3)), bv);
    const __m128 t1 = _mm_xor_ps(
        _mm_mul_ps(_mm_shuffle_ps(av, av, _MM_SHUFFLE(0, 2, 1, 0)), _mm_shuffle_ps(bv, bv, _MM_SHUFFLE(0, 3, 3, 3))),
        flipW);
    const __m128 t2 = _mm_xor_ps(
        _mm_mul_ps(_mm_shuffle_ps(av, av, _MM_SHUFFLE(1, 0, 2, 1)), _mm_shuffle_ps(bv, bv, _MM_SHUFFLE(1, 1, 0, 2))),
        flipW);
    const __m128 t3 = _mm_xor_ps(
        _mm_mul_ps(_mm_shuffle_ps(av, av, _MM_SHUFFLE(2, 1, 0, 2)), _mm_shuffle_ps(bv, bv, _MM_SHUFFLE(2, 0, 2, 1))),
        flipAll);
    Quaternion out;
    _mm_storeu_ps(&out.x, _mm_add_ps(_mm_add_ps(_mm_add_ps(t0, t1), t2), t3));
    return out;
#else
    return a * b;
#endif
}

#if !defined(__SSE2__)

// The local matrix, computed as Matrix4x4::TRS does (same operations, so the same bits), here so that a
// pose rebuild runs without a call or a matrix passed through memory.
Matrix4x4 LocalMatrix(Vector3 position, Quaternion rotation, Vector3 scale) {
    const float x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    const float xx = x * x * 2.0f, yy = y * y * 2.0f, zz = z * z * 2.0f;
    const float xy = x * y * 2.0f, xz = x * z * 2.0f, yz = y * z * 2.0f;
    const float wx = w * x * 2.0f, wy = w * y * 2.0f, wz = w * z * 2.0f;
    Matrix4x4 m;
    m.m00 = (1.0f - yy - zz) * scale.x;
    m.m10 = (xy + wz) * scale.x;
    m.m20 = (xz - wy) * scale.x;
    m.m01 = (xy - wz) * scale.y;
    m.m11 = (1.0f - xx - zz) * scale.y;
    m.m21 = (yz + wx) * scale.y;
    m.m02 = (xz + wy) * scale.z;
    m.m12 = (yz - wx) * scale.z;
    m.m22 = (1.0f - xx - yy) * scale.z;
    m.m03 = position.x;
    m.m13 = position.y;
    m.m23 = position.z;
    m.m33 = 1.0f;
    return m;
}

#endif

} // namespace

Transform::Transform() = default;

detail::ChildList& Transform::Siblings() const {
    if (parentTransform != nullptr) {
        return parentTransform->children;
    }
    return gameObject().scene()->roots;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parentTransform) {
        return;
    }
    if (gameObject().destroying) {
        Debug::LogError("Cannot change the parent of '" + name() + "' while it is being destroyed", this);
        return;
    }
    // Walking up from the parent is only needed when this transform has a subtree to land in.
    if (parent != nullptr && (parent == this || (!children.empty() && parent->IsChildOf(*this)))) {
        throw ArgumentException("Cannot parent '" + name() + "' under '" + parent->name() +
                                "': it is the object itself or one of its descendants");
    }
    const Matrix4x4 oldWorld = localToWorldMatrix();
    const Quaternion oldRotation = rotation();
    detail::SceneInternals::RemoveFromSiblings(*this);
    if (parent != nullptr && parent->gameObject().scene() != gameObject().scene()) {
        detail::SceneInternals::MoveSubtreeToScene(gameObject(), *parent->gameObject().scene());
    }
    parentTransform = parent;
    if (parent != nullptr) {
        parent->children.PushBack(this);
    } else {
        detail::SceneInternals::AddRoot(*this);
    }
    if (worldPositionStays) {
        SetLocalFromWorld(oldWorld, oldRotation);
    }
    MarkDirty();
    detail::SceneInternals::RefreshActivation(gameObject());
}

Transform& Transform::GetChild(std::size_t index) const {
    if (index >= children.size()) {
        throw ArgumentOutOfRangeException("Child index " + std::to_string(index) + " of '" + name() +
                                          "' is outside [0, " + std::to_string(children.size()) + ")");
    }
    return *children[index];
}

int Transform::GetSiblingIndex() const {
    return static_cast<int>(Siblings().IndexOf(this));
}

void Transform::SetSiblingIndex(int index) {
    detail::ChildList& siblings = Siblings();
    const int last = static_cast<int>(siblings.size()) - 1;
    siblings.Move(siblings.IndexOf(this), static_cast<std::size_t>(std::clamp(index, 0, last)));
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(Siblings().size()));
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (at != nullptr && !path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* child : at->children) {
            if (child->gameObject().name() == step) {
                next = child;
                break;
            }
        }
        at = next;
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parentTransform) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

Transform& Transform::root() const {
    const Transform* t = this;
    while (t->parentTransform != nullptr) {
        t = t->parentTransform;
    }
    return const_cast<Transform&>(*t);
}

void Transform::MarkDirty() {
    if (worldStale) {
        return; // its descendants are stale already
    }
    static std::vector<Transform*> stack; // main thread only; reused to spare an allocation per change
    stack.assign(1, this);
    while (!stack.empty()) {
        Transform* at = stack.back();
        stack.pop_back();
        // Depth first, the last child next, as a stack of all children would; the walk goes straight on to
        // it instead of through the stack.
        while (at != nullptr) {
            at->worldStale = true;
            at->inverseStale = true;
            if (at->poseWatchers != 0) {
                detail::PoseWatch::Notify(*at);
            }
            Transform* next = nullptr;
            for (Transform* child : at->children) {
                if (child->worldStale) {
                    continue;
                }
                if (child->children.empty() && child->poseWatchers == 0) {
                    child->worldStale = true; // a leaf nobody watches: nothing to visit later
                    child->inverseStale = true;
                    continue;
                }
                if (next != nullptr) {
                    stack.push_back(next);
                }
                next = child;
            }
            at = next;
        }
    }
}

void Transform::RebuildWorld() const {
#if defined(__SSE2__)
    const Columns local = LocalColumns(localPositionValue, localRotationValue, localScaleValue);
    if (parentTransform != nullptr) {
        ComposeAffine(parentTransform->worldMatrix, local, worldMatrix);
    } else {
        StoreAffine(local, worldMatrix);
    }
#else
    const Matrix4x4 local = LocalMatrix(localPositionValue, localRotationValue, localScaleValue);
    if (parentTransform != nullptr) {
        ComposeAffine(parentTransform->worldMatrix, local, worldMatrix);
    } else {
        worldMatrix = local;
    }
#endif
    worldStale = false;
    rotationStale = true;
}

// Only after EnsureWorld: then no transform up the chain has a stale pose, and those whose rotation is
// stale sit in one run just above this one. Composed from the highest of them down, in the same order as
// a rebuild of the whole chain would, so the result is the same to the bit.
void Transform::EnsureWorldRotation() const {
    if (!rotationStale) {
        return;
    }
    static std::vector<const Transform*> chain; // main thread only, as in EnsureWorld
    chain.clear();
    for (const Transform* at = this; at != nullptr && at->rotationStale; at = at->parentTransform) {
        chain.push_back(at);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform& at = **it;
        at.worldRotationValue = at.parentTransform != nullptr
                                    ? ComposeRotation(at.parentTransform->worldRotationValue, at.localRotationValue)
                                    : at.localRotationValue;
        at.rotationStale = false;
    }
}

void Transform::EnsureWorld() const {
    if (!worldStale) {
        return;
    }
    if (parentTransform == nullptr || !parentTransform->worldStale) {
        RebuildWorld();
        return;
    }
    // Rebuild from the highest stale ancestor down; iterative, so a deep chain cannot exhaust the stack.
    // Main thread only, so one reused buffer serves every call.
    static std::vector<const Transform*> chain;
    chain.clear();
    for (const Transform* at = this; at != nullptr && at->worldStale; at = at->parentTransform) {
        chain.push_back(at);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->RebuildWorld();
    }
}

void Transform::SetLocalFromWorld(const Matrix4x4& world, Quaternion worldRotation) {
    Matrix4x4 relative = world;
    Quaternion rotation = worldRotation;
    if (parentTransform != nullptr) {
        relative = parentTransform->worldToLocalMatrix() * world;
        rotation = Quaternion::Inverse(parentTransform->rotation()) * worldRotation;
    }
    localPositionValue = relative.MultiplyPoint3x4(Vector3::zero);
    localRotationValue = rotation.normalized();
    // Scale along the new local axes; exact unless the parents shear the object.
    const Quaternion undo = Quaternion::Inverse(localRotationValue);
    localScaleValue = {(undo * relative.MultiplyVector(Vector3::right)).x,
                       (undo * relative.MultiplyVector(Vector3::up)).y,
                       (undo * relative.MultiplyVector(Vector3::forward)).z};
}

void Transform::SetLocalPosition(Vector3 value) {
    localPositionValue = value;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion value) {
    localRotationValue = value;
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 value) {
    localScaleValue = value;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) {
    localPositionValue = position;
    localRotationValue = rotation;
    MarkDirty();
}

Vector3 Transform::position() const {
    EnsureWorld();
    return {worldMatrix.m03, worldMatrix.m13, worldMatrix.m23};
}

void Transform::SetPosition(Vector3 value) {
    SetLocalPosition(parentTransform != nullptr ? parentTransform->worldToLocalMatrix().MultiplyPoint3x4(value)
                                                : value);
}

Quaternion Transform::rotation() const {
    EnsureWorld();
    EnsureWorldRotation();
    return worldRotationValue;
}

void Transform::SetRotation(Quaternion value) {
    SetLocalRotation(parentTransform != nullptr ? Quaternion::Inverse(parentTransform->rotation()) * value : value);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    if (parentTransform != nullptr) {
        position = parentTransform->worldToLocalMatrix().MultiplyPoint3x4(position);
        rotation = Quaternion::Inverse(parentTransform->rotation()) * rotation;
    }
    SetLocalPositionAndRotation(position, rotation);
}

Vector3 Transform::lossyScale() const {
    const Matrix4x4& world = localToWorldMatrix();
    const Quaternion undo = Quaternion::Inverse(rotation());
    return {(undo * world.MultiplyVector(Vector3::right)).x, (undo * world.MultiplyVector(Vector3::up)).y,
            (undo * world.MultiplyVector(Vector3::forward)).z};
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    EnsureWorld();
    return worldMatrix;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    EnsureWorld();
    if (inverseStale) {
        inverseWorldMatrix = worldMatrix.inverse();
        inverseStale = false;
    }
    return inverseWorldMatrix;
}

Vector3 Transform::TransformPoint(Vector3 point) const {
    return localToWorldMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    return worldToLocalMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::TransformDirection(Vector3 direction) const {
    return rotation() * direction;
}

Vector3 Transform::InverseTransformDirection(Vector3 direction) const {
    return Quaternion::Inverse(rotation()) * direction;
}

Vector3 Transform::TransformVector(Vector3 vector) const {
    return localToWorldMatrix().MultiplyVector(vector);
}

Vector3 Transform::InverseTransformVector(Vector3 vector) const {
    return worldToLocalMatrix().MultiplyVector(vector);
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 direction = worldPoint - position();
    if (direction.sqrMagnitude() < Vector3::EqualitySqrEpsilon) {
        return;
    }
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotationValue * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotationValue * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

} // namespace Engine
