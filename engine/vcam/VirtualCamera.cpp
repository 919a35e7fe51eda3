/*
 * Computes the pose and lens a virtual camera asks for, from its own transform and its optional
 * follow and look-at targets. UpdateState moves the transform and returns the result, while State
 * only reads what is there. Each camera is listed in a shared registry from construction to
 * destruction, enabled or not, so readers of all() must check for that themselves.
 */
#include "engine/vcam/VirtualCamera.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {

std::vector<VirtualCamera*>& Registry() {
    static std::vector<VirtualCamera*> registry;
    return registry;
}

std::uint64_t& ActivationCounter() {
    static std::uint64_t counter = 0;
    return counter;
}

// The real camera refuses these too; keeping them valid here means a blend never passes through a lens
// the camera would reject.
LensSettings Sanitised(LensSettings lens) {
    lens.fieldOfView = std::clamp(lens.fieldOfView, 1.0f, 179.0f);
    lens.nearClipPlane = std::max(lens.nearClipPlane, 1e-4f);
    // Uses the near plane already raised above: near 0 and far 0 become 0.0001 and 0.0011.
    lens.farClipPlane = std::max(lens.farClipPlane, lens.nearClipPlane + 1e-3f);
    return lens;
}

} // namespace

VirtualCamera::VirtualCamera() {
    Registry().push_back(this);
}

VirtualCamera::~VirtualCamera() {
    std::erase(Registry(), this);
}

const std::vector<VirtualCamera*>& VirtualCamera::all() {
    return Registry();
}

void VirtualCamera::SetLens(const LensSettings& value) {
    settings.lens = Sanitised(value);
}

void VirtualCamera::SetFieldOfView(float degrees) {
    LensSettings lens = settings.lens;
    lens.fieldOfView = degrees;
    SetLens(lens);
}

void VirtualCamera::ForceCameraPosition(Vector3 position, Quaternion rotation) {
    // A follow target replaces this pose at the next UpdateState.
    transform().SetPositionAndRotation(position, Quaternion::Normalize(rotation));
}

void VirtualCamera::OnEnable() {
    // Enabling again takes a higher number, which wins ties between equal priorities when the
    // brain chooses.
    activation = ++ActivationCounter();
}

CameraState VirtualCamera::UpdateState() {
    Transform& own = transform();
    if (Transform* target = settings.follow.get()) {
        const Quaternion targetRotation = target->rotation();
        // The offset is turned by the target's rotation, so it is measured along the target's axes
        // and swings round with it.
        own.SetPositionAndRotation(target->position() + targetRotation * settings.followOffset, targetRotation);
    }
    // Runs after the follow step, because the direction must start from the new position; it then
    // replaces the rotation taken from the follow target.
    if (Transform* target = settings.lookAt.get()) {
        const Vector3 toTarget = target->position() - own.position();
        // Standing on the target there is no direction to aim along: keep the last rotation.
        if (toTarget.sqrMagnitude() > 1e-10f) {
            own.SetRotation(Quaternion::LookRotation(toTarget));
        }
    }
    return State();
}

CameraState VirtualCamera::State() const {
    CameraState state;
    state.position = transform().position();
    state.rotation = transform().rotation();
    state.lens = settings.lens;
    return state;
}

Component* VirtualCamera::CloneInto(GameObject& target, CloneMap& map) const {
    auto* copy = target.AddComponent<VirtualCamera>();
    copy->settings = settings;
    // The copied settings still refer to the source's targets, so both references go through the
    // map afterwards.
    map.Remap(copy->settings.follow, settings.follow);
    map.Remap(copy->settings.lookAt, settings.lookAt);
    return copy;
}

} // namespace Engine
