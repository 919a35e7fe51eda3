/*
 * Turns an attached object about the vertical axis by dragging, with a ring and corner markers as
 * the gizmo. A derived tool stores its target and calls BeginAttach; OnPointer then takes a press,
 * follows the hold with live angles and submits one turn on release. OnExit unlocks and drops the
 * target. The target hooks are called only while HasTarget is true, because the object can
 * disappear in the middle of a drag.
 */
#include "Ostrane.Kavi7/editing/RotateTool.h"

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/effects/Disc.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

namespace {

constexpr float RingThickness = 0.1f;
constexpr float CornerRadius = 0.12f;

} // namespace

void RotateTool::Awake() {
    // A single authored part, either the disc or a colour shape, is enough to keep the default
    // gizmo from being built.
    if (parts.colourShapes.empty() && !parts.disc) {
        BuildDefaultVisuals();
    }
}

void RotateTool::Start() {
    // Hidden until OnEnter activates it.
    gameObject().SetActive(false);
}

// The colour tween reaches into the tool's shapes.
void RotateTool::OnDestroy() {
    colour.current().Kill();
}

// A ring round the pivot and a dot on each footprint corner.
void RotateTool::BuildDefaultVisuals() {
    Engine::Transform& root = transform();
    // The radius of 1 is a placeholder that BeginAttach replaces with the target's. White is the
    // resting colour that a release tweens back to.
    Engine::Disc* ring = GizmoShapes::AddFlatRing(root, "RotateRing", 1.f, RingThickness, Engine::Color::white);
    parts.disc = Engine::Ref<Engine::Disc>(ring);
    parts.colourShapes.Add(ring);
    for (std::size_t i = 0; i < parts.corners.size(); ++i) {
        Engine::GameObject& corner = *Engine::GameObject::Create("RotateCorner" + std::to_string(i), &root);
        parts.colourShapes.Add(
            GizmoShapes::AddFlatRing(corner.transform(), "Dot", CornerRadius, 0.f, Engine::Color::white));
        parts.corners[i] = Engine::Ref<Engine::Transform>(&corner.transform());
    }
}

void RotateTool::BeginAttach() {
    const Engine::Quaternion rotation = TargetRotation();
    startAngles = rotation.eulerAngles();
    liveAngle = 0.f;
    pressedHere = false;
    // The root is posed before the markers are placed: the default markers are its children, so
    // moving it later would carry them off their corners.
    transform().SetPositionAndRotation(Pivot(), rotation);
    // The markers go round the footprint in order: c0, c1, c3, c2.
    const std::array<Engine::Vector3, 4> corners = Corners();
    const std::array<std::size_t, 4> order{0, 1, 3, 2};
    for (std::size_t i = 0; i < parts.corners.size(); ++i) {
        if (Engine::Transform* marker = parts.corners[i].get()) {
            marker->SetPosition(corners[order[i]]);
        }
    }
    if (Engine::Disc* disc = parts.disc.get()) {
        disc->SetRadius(Radius());
    }
    ToolBehaviour::PopIn(transform(), services.cues, config.cue);
}

void RotateTool::OnEnter(IHoverTarget* previous) {
    static_cast<void>(previous);
    releasable = true;
    gameObject().SetActive(true);
}

void RotateTool::OnExit(IHoverTarget* next) {
    static_cast<void>(next);
    // Unlocking goes through the target, so it has to happen before DropTarget.
    if (HasTarget()) {
        SetLocked(false);
    }
    releasable = true;
    pressedHere = false;
    gameObject().SetActive(false);
    DropTarget();
    startAngles = Engine::Vector3::zero;
}

void RotateTool::OnPointer(PointerHit all, PointerHit masked) {
    static_cast<void>(all);
    static_cast<void>(masked);
    if (!HasTarget()) {
        // The object went (removed mid-drag): nothing is held any more.
        pressedHere = false;
        releasable = true;
        return;
    }
    const std::optional<float> drag = ComputeDrag();
    const PrimaryInput primary = services.Primary();
    // A press counts only when the pointer ray meets the plane. The live angle starts at the
    // current yaw, so a release without a usable drag frame submits no change of angle.
    if (primary.pressed && drag) {
        pressX = *drag;
        liveAngle = startAngles.y;
        pressedHere = true;
        colour.TweenTo(config.highlight);
    }
    if (primary.held && pressedHere) {
        releasable = false;
        SetLocked(true);
        if (drag) {
            liveAngle = SnappedAngle(*drag);
            ApplyAngle(liveAngle);
        }
    } else if (primary.released && pressedHere) {
        // The tool stays unreleasable for the frame of the release; the next idle frame frees it
        // and unlocks the target.
        releasable = false;
        pressedHere = false;
        Submit(startAngles.y, liveAngle);
        // Submitting may have cost the tool its target, so it is checked again. The new yaw
        // becomes the base for the next drag.
        if (HasTarget()) {
            startAngles = TargetRotation().eulerAngles();
        }
        liveAngle = 0.f;
        colour.TweenTo(Engine::Color::white);
    } else {
        // Reached when idle and also when a button is held from a press made elsewhere, so such a
        // hold neither locks nor turns the target.
        releasable = true;
        pressedHere = false;
        SetLocked(false);
    }
    FollowTarget();
}

Engine::Vector3 RotateTool::Position() {
    return HasTarget() ? Pivot() : transform().position();
}

std::optional<float> RotateTool::ComputeDrag() const {
    const std::optional<Engine::Ray> ray = services.PointerRay();
    const Engine::Camera* view = services.CameraInUse();
    if (!ray || view == nullptr) {
        return std::nullopt;
    }
    const Engine::Vector3 pivot = Pivot();
    const Engine::Transform& eye = view->transform();
    // The plane passes through the pivot and its normal points towards the camera. The hit is then
    // moved to the pivot's height, and only its sideways distance in camera space is kept.
    const ToolBehaviour::PlanePick pick = ToolBehaviour::PickOnPlane(*ray, pivot, eye.position() - pivot);
    if (!pick.hit) {
        return std::nullopt;
    }
    return eye.InverseTransformPoint(Engine::Vector3{pick.point.x, pivot.y, pick.point.z}).x;
}

float RotateTool::SnappedAngle(float x) const {
    // Dragging right lowers the angle. With start 90, press at 2, pointer at -28 and sensitivity
    // 1, raw is 90 + 30 = 120; a step of 45 rounds 2.67 to 3 and gives 135. Snapping lands on
    // multiples of the step, not on offsets from the start, and the result is not wrapped to
    // 0-360.
    const float raw = startAngles.y - (x - pressX) * config.sensitivity;
    if (!services.SnapEnabled() || config.snapStep == 0.f) {
        return raw;
    }
    return Engine::Mathf::Round(raw / config.snapStep) * config.snapStep;
}

// Runs after the drag handling so that the gizmo takes the pose set in the same frame.
void RotateTool::FollowTarget() {
    if (HasTarget()) {
        transform().SetPositionAndRotation(Pivot(), TargetRotation());
    }
}

} // namespace Ostrane::Kavi7::Editing
