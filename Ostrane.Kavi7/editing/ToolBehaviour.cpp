/*
 * Helpers that editing tools call for picking, feedback and sub-tool release. The free functions
 * work only on what they are passed, while GizmoColour and ClickFlash each keep a getter, a setter
 * and the handle of their latest tween. GizmoColour finishes its running tween itself before it
 * starts another. ClickFlash leaves that to the caller, who must call CompletePrevious ahead of
 * Flash, because Flash overwrites the handle without looking at it.
 */
#include "Ostrane.Kavi7/editing/ToolBehaviour.h"

#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/editing/IWindowStack.h"
#include "Ostrane.Kavi7/editing/ToolHoverTracker.h"
#include "engine/core/Debug.h"
#include "engine/math/Plane.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/effects/ShapeRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

namespace Ostrane::Kavi7::Editing::ToolBehaviour {

Engine::Ray PointerRay(const IWindowStack& windows, const Engine::Camera& camera) {
    const Engine::Vector2 pointer = windows.GetPointerPosition();
    return camera.ScreenPointToRay(Engine::Vector3(pointer.x, pointer.y, 0.0f));
}

PlanePick PickOnPlane(const Engine::Ray& ray, Engine::Vector3 anchor, Engine::Vector3 normal) {
    const Engine::Plane plane(normal.normalized(), anchor);
    float enter = 0.0f;
    // A unit-length ray from (0, 5, 0) straight down, against the plane through the origin with
    // normal (0, 2, 0), gives enter = 5 and the point (0, 0, 0). On a miss the default PlanePick
    // goes back, so callers must test `hit` before they use the point.
    if (!plane.Raycast(ray, enter)) {
        return {};
    }
    return {true, ray.GetPoint(enter), enter};
}

void PlayCue(App::IAudioCuePlayer* cues, std::string_view cue) {
    if (cues != nullptr && !cue.empty()) {
        cues->PlayOneShot(cue);
    }
}

void PopIn(Engine::Transform& tool, App::IAudioCuePlayer* cues, std::string_view cue) {
    // The scale may be set before the kill only because the kill does not complete the old tween;
    // completing it would overwrite this value with the old end value. The new tween ends at
    // exactly 1, whatever scale the tool had before.
    tool.SetLocalScale(Engine::Vector3::one * PopInScale);
    (void)Engine::TweenManager::Kill(Engine::TweenId(&tool), false);
    (void)Engine::DOScale(tool, 1.0f, PopInSeconds).SetUpdate(true).SetTarget(&tool).SetEase(Engine::Ease::OutCubic);
    PlayCue(cues, cue);
}

void GizmoColour::TweenTo(Engine::Color target) {
    if (tween.IsActive()) {
        tween.Complete();
        tween.Kill();
    }
    // No ease set: the tween engine's default.
    tween = Engine::TweenManager::To(getter, setter, target, ColourSeconds);
}

ClickFlash ClickFlash::OnShape(Engine::ShapeRenderer* shape) {
    // Both lambdas hold their own copy of the Ref and look the shape up at each call, so a tween
    // may go on calling them after the shape is destroyed.
    Engine::Ref<Engine::ShapeRenderer> target(shape);
    return ClickFlash(
        [target] {
            auto* s = target.get();
            return s != nullptr ? s->color() : Engine::Color::white;
        },
        [target](Engine::Color colour) {
            if (auto* s = target.get()) {
                s->SetColor(colour);
            }
        });
}

void ClickFlash::CompletePrevious() {
    if (tween.IsActive()) {
        tween.Complete();
        tween.Kill();
    }
}

void ClickFlash::Flash(Engine::Color flashColour, bool& releaseFlag, App::IAudioCuePlayer* cues, std::string_view cue) {
    // The flag is true while the flash is still playing. OnComplete sets it once more, which also
    // overrides a false written in the meantime.
    releaseFlag = true;
    // The flag belongs to the tool that owns this flash and outlives its tween (the tool kills the tween
    // when it goes).
    bool* flag = &releaseFlag;
    tween = Engine::TweenManager::To(getter, setter, flashColour, FlashSeconds)
                .SetEase(Engine::Ease::InOutFlash)
                .SetLoops(1, Engine::LoopType::Yoyo)
                .OnComplete([flag] { *flag = true; });
    PlayCue(cues, cue);
}

void ReleaseSubTool(ToolHoverTracker& tracker) {
    IHoverTarget* current = tracker.Current();
    if (current != nullptr && current->CanRelease()) {
        tracker.SetTarget(nullptr);
    }
}

void CopyGhost(const Engine::MeshFilter* model, Engine::MeshFilter& ghost) {
    if (model == nullptr) {
        Engine::Debug::LogError("The tool holds no part, so there is no model to copy into its ghost", &ghost);
        return;
    }
    ghost.SetSharedMesh(model->sharedMesh());
    const Engine::Transform& from = model->gameObject().transform();
    Engine::Transform& to = ghost.gameObject().transform();
    to.SetLocalPosition(from.localRotation() * from.localPosition());
    to.SetRotation(from.rotation());
    to.SetLocalScale(from.localScale());
}

} // namespace Ostrane::Kavi7::Editing::ToolBehaviour
