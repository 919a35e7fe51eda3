#include "engine/vcam/CameraBrain.h"

#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/vcam/VirtualCamera.h"

namespace Engine {

namespace {

// After the late tweens of the same phase (order 0), so that a rig they move is seen this frame.
constexpr int BrainHookOrder = 100;

float Weight(CameraBlendStyle style, float t) {
    t = Mathf::Clamp01(t);
    return style == CameraBlendStyle::Linear ? t : t * t * (3.0f - 2.0f * t);
}

bool IsCut(const CameraBlendDefinition& definition) {
    return definition.style == CameraBlendStyle::Cut || !(definition.duration > 0.0f);
}

} // namespace

void CameraBrain::OnEnable() {
    frameHook = FrameLoop::AddHook(
        FramePhase::PostLateUpdate,
        [self = Ref<CameraBrain>(this)] {
            if (CameraBrain* brain = self.get()) {
                brain->ManualUpdate(brain->settings.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
            }
        },
        BrainHookOrder);
}

void CameraBrain::OnDisable() {
    frameHook.Reset();
}

bool CameraBrain::IsLive(const VirtualCamera& camera) const {
    if (live.get() == &camera) {
        return true;
    }
    return blend.has_value() && blend->from.get() == &camera;
}

float CameraBrain::BlendProgress() const {
    if (!blend) {
        return 1.0f;
    }
    return Mathf::Clamp01(blend->elapsed / blend->definition.duration);
}

VirtualCamera* CameraBrain::ChooseLive() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* candidate : VirtualCamera::all()) {
        if (!candidate->isActiveAndEnabled()) {
            continue;
        }
        if (best == nullptr || candidate->priority() > best->priority() ||
            (candidate->priority() == best->priority() && candidate->activationOrder() > best->activationOrder())) {
            best = candidate;
        }
    }
    return best;
}

void CameraBrain::ManualUpdate(float deltaTime) {
    // A copy: updating a camera calls no game code today, but the registry must not shift under us.
    const std::vector<VirtualCamera*> cameras = VirtualCamera::all();
    for (VirtualCamera* camera : cameras) {
        if (camera->isActiveAndEnabled()) {
            camera->UpdateState();
        }
    }
    VirtualCamera* incoming = ChooseLive();
    VirtualCamera* outgoing = live.get();
    // A live camera that was destroyed counts as a change even when nothing replaces it.
    const bool changed = incoming != outgoing || (incoming == nullptr && live.LivenessBlock() != nullptr);
    if (changed) {
        SwitchTo(incoming);
    } else if (blend) {
        blend->elapsed += Mathf::Max(deltaTime, 0.0f);
    }
    if (incoming != nullptr) {
        Apply(Blended(incoming->State()));
    }
    if (changed) {
        // Last: a handler may destroy this brain.
        liveChanged.Invoke(incoming, outgoing);
    }
}

void CameraBrain::SwitchTo(VirtualCamera* incoming) {
    const Ref<VirtualCamera> outgoing = live;
    // Without a live camera the view belonged to the game; the first camera to take it over cuts in.
    // A live camera that was destroyed still had the view, so its successor blends from it.
    const bool hadLive = live.LivenessBlock() != nullptr;
    live = incoming == nullptr ? Ref<VirtualCamera>() : Ref<VirtualCamera>(incoming);
    if (incoming == nullptr || !hadLive || IsCut(settings.defaultBlend)) {
        blend.reset();
        return;
    }
    Blend next;
    next.definition = settings.defaultBlend;
    next.fromState = output;
    // Interrupting a blend starts the new one from what is on screen now, so the view never jumps.
    if (!blend) {
        next.from = outgoing;
    }
    blend = next;
}

CameraState CameraBrain::Blended(const CameraState& target) {
    if (!blend) {
        return target;
    }
    if (VirtualCamera* source = blend->from.get()) {
        blend->fromState = source->UpdateState();
    }
    const float t = blend->elapsed / blend->definition.duration;
    const CameraState state = CameraState::Lerp(blend->fromState, target, Weight(blend->definition.style, t));
    if (t >= 1.0f) {
        blend.reset();
    }
    return state;
}

void CameraBrain::Apply(const CameraState& state) {
    output = state;
    const Quaternion roll = Quaternion::AngleAxis(state.lens.dutch, Vector3::forward);
    transform().SetPositionAndRotation(state.position, state.rotation * roll);
    if (auto* camera = GetComponent<Camera>()) {
        camera->SetFieldOfView(state.lens.fieldOfView);
        camera->SetNearClipPlane(state.lens.nearClipPlane);
        camera->SetFarClipPlane(state.lens.farClipPlane);
    }
}

Component* CameraBrain::CloneInto(GameObject& target, CloneMap& map) const {
    static_cast<void>(map);
    auto* copy = target.AddComponent<CameraBrain>();
    copy->settings = settings;
    return copy;
}

} // namespace Engine
