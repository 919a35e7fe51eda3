/*
 * Turns a press, drag and release on a roof handle into live height changes and one undoable
 * command. Attach binds the tool to a building and records its starting height; from then on
 * OnPointer picks one of three paths each frame: Drag while a press made here is held, Submit on
 * its release, Idle otherwise. Drag and Submit lock the height controller and refuse release,
 * while Idle and OnExit let go again. `start` is the height the command goes back to and `last`
 * the one it goes to.
 */
#include "Ostrane.Kavi7/editing/HeightTool.h"

#include <cmath>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/HeightController.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/effects/Disc.h"
#include "engine/render/effects/Line.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

namespace {

constexpr float DegreesToRadians = 0.017453292f;
constexpr float KnobRadius = 0.3f;
constexpr float GaugeRadius = 0.55f;
constexpr float GaugeThickness = 0.12f;
constexpr float ArrowLength = 0.9f;
constexpr float ArrowThickness = 0.08f;
const Engine::Color GaugeTrack{1.f, 1.f, 1.f, 0.25f};
const Engine::Color GaugeFill{0.35f, 0.9f, 0.45f, 1.f};
const Engine::Color AtMaximum{1.f, 0.45f, 0.25f, 1.f};

void AddArrowUp(Engine::Transform& parent, GizmoShapeSet& shapes) {
    const Engine::Vector3 tip = Engine::Vector3::up * ArrowLength;
    shapes.Add(
        GizmoShapes::AddUprightLine(parent, "Shaft", Engine::Vector3::zero, tip, ArrowThickness, Engine::Color::white));
    // Two short strokes form the head, from (-0.2, 0.7) and (0.2, 0.7) up to the tip at (0, 0.9).
    for (const float side : {-0.2f, 0.2f}) {
        shapes.Add(GizmoShapes::AddUprightLine(parent, "Tip", Engine::Vector3{side, ArrowLength - 0.2f, 0.f}, tip,
                                               ArrowThickness, Engine::Color::white));
    }
}

Engine::Vector3 RoundHalfToEven(Engine::Vector3 v) {
    return {Engine::Mathf::Round(v.x), Engine::Mathf::Round(v.y), Engine::Mathf::Round(v.z)};
}

} // namespace

void HeightTool::Setup(const ToolServices& value, SetBuildingHeightCommand::Factory* heightFactory) {
    services = value;
    factory = heightFactory;
}

void HeightTool::Awake() {
    // Either a colour shape or a gauge counts as authored visuals and stops the default build.
    if (parts.colourShapes.empty() && !parts.gauge) {
        BuildDefaultVisuals();
    }
}

void HeightTool::Start() {
    gameObject().SetActive(false);
    for (const auto* indicator : {&parts.maximumIndicator, &parts.belowMaximumIndicator}) {
        if (Engine::GameObject* object = indicator->get()) {
            object->SetActive(false);
        }
    }
}

// The colour tween reaches into the tool's shapes.
void HeightTool::OnDestroy() {
    colour.current().Kill();
}

// A knob on the roof inside a level gauge; an arrow up while the building can grow, a ring at the top.
void HeightTool::BuildDefaultVisuals() {
    // The flat shapes sit at heights from 0.01 to 0.04 so that no two share a plane. Only the knob
    // and the arrows join the colour set, so press feedback leaves the gauge and the top ring in
    // their own colours.
    Engine::Transform& root = transform();
    parts.colourShapes.Add(GizmoShapes::AddFlatRing(root, "HeightKnob", KnobRadius, 0.f, Engine::Color::white, 0.02f));
    (void)GizmoShapes::AddFlatRing(root, "HeightGaugeTrack", GaugeRadius, GaugeThickness, GaugeTrack, 0.01f);
    Engine::Disc* gauge = GizmoShapes::AddFlatRing(root, "HeightGauge", GaugeRadius, GaugeThickness, GaugeFill, 0.03f);
    gauge->SetArcEndRadians(0.f);
    parts.gauge = Engine::Ref<Engine::Disc>(gauge);

    // The arrow up is drawn twice, crossed, so it reads from every side.
    Engine::GameObject& below = *Engine::GameObject::Create("BelowMaximum", &root);
    for (const float yaw : {0.f, 90.f}) {
        Engine::GameObject& arrow = *Engine::GameObject::Create("HeightArrow", &below.transform());
        arrow.transform().SetLocalRotation(Engine::Quaternion::Euler(0.f, yaw, 0.f));
        AddArrowUp(arrow.transform(), parts.colourShapes);
    }
    parts.belowMaximumIndicator = Engine::Ref<Engine::GameObject>(&below);

    Engine::GameObject& maximum = *Engine::GameObject::Create("AtMaximum", &root);
    (void)GizmoShapes::AddFlatRing(maximum.transform(), "HeightTop", GaugeRadius + 0.2f, 0.06f, AtMaximum, 0.04f);
    parts.maximumIndicator = Engine::Ref<Engine::GameObject>(&maximum);
}

void HeightTool::Attach(City::Building& building, City::HeightController& controller) {
    // The references are stored first because RefreshGauge below reads the held controller and
    // does nothing without one.
    heldBuilding = Engine::Ref<City::Building>(&building);
    heldController = Engine::Ref<City::HeightController>(&controller);
    transform().SetPosition(controller.GetTopPosition());
    start = controller.Value();
    pressedHere = false;
    ToolBehaviour::PopIn(transform(), services.cues, {});
    RefreshGauge(start);
    ToolBehaviour::PlayCue(services.cues, config.cue);
}

void HeightTool::OnEnter(IHoverTarget* previous) {
    static_cast<void>(previous);
    gameObject().SetActive(true);
}

void HeightTool::OnExit(IHoverTarget* next) {
    static_cast<void>(next);
    // A press stays recorded through the release frame until Idle runs, so leaving straight after
    // a submit still unlocks the controller. Without a press here the lock is left alone.
    if (City::HeightController* height = heldController.get(); height != nullptr && pressedHere) {
        height->SetLocked(false);
    }
    pressedHere = false;
    releasable = true;
    gameObject().SetActive(false);
}

void HeightTool::OnPointer(PointerHit all, PointerHit masked) {
    static_cast<void>(all);
    static_cast<void>(masked);
    City::HeightController* height = heldController.get();
    if (height == nullptr) {
        // The building went (removed mid-drag): nothing is held any more.
        pressedHere = false;
        releasable = true;
        return;
    }
    const std::optional<Target> target = ComputeTarget(*height, services.SnapEnabled());
    const PrimaryInput primary = services.Primary();
    if (primary.pressed) {
        pressedHere = true;
        // Seeds `last` from the current state when the ray misses, so a press and release that
        // never hit the plane submit the height they began with.
        last = target.value_or(Target{transform().position(), height->Value()});
        colour.TweenTo(config.highlight);
    }
    if (primary.held && pressedHere) {
        Drag(*height, target);
    } else if (primary.released && pressedHere) {
        colour.TweenTo(Engine::Color::white);
        if (target) {
            last = *target;
        }
        Submit(*height);
    } else {
        Idle(*height);
    }
}

std::optional<HeightTool::Target> HeightTool::ComputeTarget(City::HeightController& height, bool snap) const {
    const std::optional<Engine::Ray> ray = services.PointerRay();
    const Engine::Camera* view = services.CameraInUse();
    if (!ray || view == nullptr) {
        return std::nullopt;
    }
    const Engine::Vector3 anchor = height.GetTopPosition();
    const Engine::Vector3 eye = view->transform().position();
    // The plane stands upright through the roof point and faces the camera: with the roof at (0,
    // 5, 0) and the eye at (10, 20, 0) its normal is (10, 0, 0). Leaving out the eye's height
    // keeps the plane vertical, so the picked y follows the pointer up and down.
    const ToolBehaviour::PlanePick pick =
        ToolBehaviour::PickOnPlane(*ray, anchor, Engine::Vector3{eye.x - anchor.x, 0.f, eye.z - anchor.z});
    if (!pick.hit) {
        return std::nullopt;
    }
    Engine::Vector3 candidate{anchor.x, pick.point.y, anchor.z};
    // Rounding comes before the clamp, so a range end that is not whole can still be reached: 7.6
    // becomes 8, then 7.5 under a maximum of 7.5.
    if (snap) {
        candidate = RoundHalfToEven(candidate);
    }
    // The lower bound wins when the range is inverted.
    const Engine::Vector3 clamped =
        Engine::Vector3::Max(height.GetMinPosition(), Engine::Vector3::Min(candidate, height.GetMaxPosition()));
    return Target{clamped, clamped.y};
}

void HeightTool::RefreshGauge(float height) {
    const City::HeightController* controller = heldController.get();
    if (controller == nullptr) {
        return;
    }
    if (Engine::Disc* gauge = parts.gauge.get()) {
        // A level of 0.25 gives 90 degrees, about 1.57 radians; levels outside 0 to 1 stop at an
        // empty or full circle.
        const float level = Engine::Mathf::Clamp01(controller->Level());
        gauge->SetArcEndRadians(level * 360.f * DegreesToRadians);
    }
    const bool atMaximum = height >= controller->GetMaxPosition().y;
    if (Engine::GameObject* maximum = parts.maximumIndicator.get()) {
        maximum->SetActive(atMaximum);
    }
    if (Engine::GameObject* below = parts.belowMaximumIndicator.get()) {
        below->SetActive(!atMaximum);
    }
}

void HeightTool::Drag(City::HeightController& height, const std::optional<Target>& target) {
    releasable = false;
    height.SetLocked(true);
    // A frame without a target keeps the lock and the pointer but moves nothing.
    if (!target) {
        return;
    }
    last = *target;
    // SetValue precedes the refresh because the gauge takes its level from the controller, not
    // from the height passed in.
    height.SetValue(last.height, false);
    transform().SetPosition(last.point);
    RefreshGauge(last.height);
}

void HeightTool::Submit(City::HeightController& height) {
    height.SetLocked(true);
    releasable = false;
    RefreshGauge(last.height);
    const City::Building* owner = heldBuilding.get();
    // Going from 5 to 5.005 records nothing; 5 to 5.5 creates a command carrying both heights,
    // then makes 5.5 the new start, from which the next drag is measured.
    if (std::fabs(start - last.height) > MinimumChange && owner != nullptr && owner->record() && factory != nullptr) {
        if (CommandHistory* history = services.History()) {
            history->Execute(factory->Create(owner->record()->id, start, last.height));
        }
        start = last.height;
    }
    firstUse.Fire(services.signals);
}

void HeightTool::Idle(City::HeightController& height) {
    RefreshGauge(start);
    releasable = true;
    pressedHere = false;
    height.SetLocked(false);
    // The roof position is read again on each idle frame, so the handle follows a top that moves
    // without it.
    transform().SetPosition(height.GetTopPosition());
}

City::Building* HeightTool::building() const {
    return heldBuilding.get();
}

City::HeightController* HeightTool::controller() const {
    return heldController.get();
}

} // namespace Ostrane::Kavi7::Editing
