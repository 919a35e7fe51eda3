/*
 * Gives the occlusion measurements their common frame: settings copied at set-up, a range gate and
 * the ray helpers. Initialize lets the derived class configure itself and takes a first sample
 * when the listener is in range. Refresh then checks the range again and calls Resample. A derived
 * class turns its ray hits into a target value and hands it to Glide, which moves the stored value
 * toward it.
 */
#include "Sonquil/OcclusionComponent.h"

#include <algorithm>

#include "Sonquil/AudioHub.h"
#include "Sonquil/AudioListenerRig.h"
#include "Sonquil/OcclusionProbeSettings.h"
#include "Sonquil/PhysicMaterialTable.h"
#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

void OcclusionComponent::Initialize(const OcclusionProbeSettings& settings) {
    if (initialized) {
        Engine::Debug::LogWarning("Occlusion on " + gameObject().name() + " is already set up", this);
        return;
    }
    probeSettings = const_cast<OcclusionProbeSettings*>(&settings);
    // These values are copied, so later edits to the settings asset do not reach a component that
    // is already set up.
    rayMask = settings.rayMask;
    triggers = settings.triggerInteraction;
    maxDistance = settings.maxDistance;
    maxDistanceSquared = maxDistance * maxDistance;
    table = settings.materialTable;
    Configure(settings);
    UpdateRange();
    // Out of range, the first sample is skipped and not made up for later: the start value holds
    // until Refresh finds the listener in range and calls Resample.
    if (!outOfRange) {
        FirstSample();
    }
    initialized = true;
}

void OcclusionComponent::Refresh() {
    if (!initialized || AudioHub::Instance() == nullptr) {
        return;
    }
    UpdateRange();
    if (!outOfRange) {
        Resample();
    }
}

void OcclusionComponent::UpdateRange() {
    if (AudioHub::Instance() == nullptr) {
        outOfRange = true;
        return;
    }
    const Engine::Vector3 offset = transform().position() - AudioHub::ListenerPosition();
    // Comparing squares saves a root. With a maximum of 50, an offset of (30, 40, 0) gives 2500,
    // which is not above 2500 and still counts as in range.
    outOfRange = offset.sqrMagnitude() > maxDistanceSquared;
}

bool OcclusionComponent::ListenerPoint(Engine::Vector3& point) {
    const AudioHub* hub = AudioHub::Instance();
    const AudioListenerRig* rig = hub != nullptr ? hub->listenerRig() : nullptr;
    if (rig == nullptr) {
        return false;
    }
    point = rig->transform().position();
    return true;
}

// Hits without a collider or a listed material are passed over. On false, `largest` is 0 and the
// caller decides what unlisted hits mean.
bool OcclusionComponent::LargestListed(std::span<const Engine::RaycastHit> hits, float& largest) const {
    const PhysicMaterialTable* materials = table.get();
    bool listed = false;
    largest = 0.0f;
    for (const Engine::RaycastHit& hit : hits) {
        const Engine::Collider* collider = hit.collider();
        float v = 0.0f;
        if (materials != nullptr && collider != nullptr && materials->TryGetOcclusion(collider->sharedMaterial(), v)) {
            largest = listed ? std::max(largest, v) : v;
            listed = true;
        }
    }
    return listed;
}

int OcclusionComponent::Cast(Engine::Vector3 from, Engine::Vector3 to, std::span<Engine::RaycastHit> buffer) const {
    const Engine::Vector3 line = to - from;
    const float length = line.magnitude();
    // Two equal points have no direction, and dividing by the length would spoil the ray. No hits
    // makes this a clear line.
    if (length <= 0.0f) {
        return 0;
    }
    return Engine::Physics::RaycastNonAlloc(from, line / length, buffer, length, rayMask, triggers);
}

bool OcclusionComponent::Blocked(Engine::Vector3 from, Engine::Vector3 to) const {
    const Engine::Vector3 line = to - from;
    const float length = line.magnitude();
    return length > 0.0f && Engine::Physics::Raycast(from, line / length, length, rayMask, triggers);
}

void OcclusionComponent::Glide(float target) {
    // The step depends on frame time: at 0.02 s k is 0.1, so going from 1 toward 0 gives 0.9. From
    // 0.2 s on k stays at 1, which lands on the target instead of overshooting it.
    const float k = std::clamp(5.0f * Engine::Time::deltaTime(), 0.0f, 1.0f);
    SetOcclusion(occlusion() + (target - occlusion()) * k);
}

} // namespace Sonquil
