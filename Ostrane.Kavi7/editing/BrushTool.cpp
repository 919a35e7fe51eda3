/*
 * Turns pointer frames into live brush strokes: a frame moves the marker, previews the reach and,
 * while the primary action is down, applies the derived brush's effect at once and keeps the
 * points where something changed. SetupBrush has to run first, since it fills the controller, grid
 * and colour tween that the pointer path uses. OnPointer drives BeginStroke, Record and EndStroke,
 * in that order when they fall in one frame. They share the positions map, which EndStroke hands
 * to the history as one command. OnExit ends an open stroke through the same EndStroke.
 */
#include "Ostrane.Kavi7/editing/BrushTool.h"

#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/city/RadiusEffectHost.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/editing/Command.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "engine/core/Exceptions.h"
#include "engine/input/InputAction.h"
#include "engine/math/Quaternion.h"
#include "engine/render/effects/ShapeRenderer.h"
#include "engine/render/effects/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

namespace {

// A null action counts as idle in this helper and the next two, so OnPointer can pass on what the
// controller returns unchecked.
bool Pressed(const Engine::InputAction* action) {
    return action != nullptr && action->WasPressedThisFrame();
}
bool Released(const Engine::InputAction* action) {
    return action != nullptr && action->WasReleasedThisFrame();
}
bool Held(const Engine::InputAction* action) {
    return action != nullptr && action->IsPressed();
}

} // namespace

void BrushTool::SetupBrush(const ToolServices& services, BrushLook look) {
    // Both checks come before the first assignment, so a throw leaves an earlier setup as it was.
    if (!services.controller || !services.grid) {
        throw Engine::ArgumentNullException("A brush needs the interaction controller and the world grid");
    }
    controller = services.controller;
    worldGrid = services.grid;
    cues = services.cues;
    brushLook = std::move(look);
    // The lambdas capture this copy of the reference, not the brush, and look the shape up on each
    // call; a missing shape reads as white and ignores writes.
    const Engine::Ref<Engine::ShapeRenderer> indicator = brushLook.indicator;
    colour.emplace(
        [indicator] {
            const Engine::ShapeRenderer* shape = indicator.get();
            return shape != nullptr ? shape->color() : Engine::Color(1, 1, 1, 1);
        },
        [indicator](Engine::Color value) {
            if (Engine::ShapeRenderer* shape = indicator.get()) {
                shape->SetColor(value);
            }
        });
    // Points left from before this setup are dropped without becoming a command.
    positions.Clear();
    strokeKey = Engine::Guid::Empty;
    strokeHeld = false;
    SetTrailEmitting(false);
    radius = brushLook.baseRadius;
    margin = brushLook.baseMargin;
}

City::WorldGrid& BrushTool::grid() const {
    City::WorldGrid* live = worldGrid.get();
    if (live == nullptr) {
        throw Engine::InvalidOperationException("The brush has no world grid: call Setup, and keep the grid alive");
    }
    return *live;
}

void BrushTool::Start() {
    gameObject().SetActive(false);
}

void BrushTool::OnDestroy() {
    // colour is empty until SetupBrush has run, hence the first test.
    if (colour && colour->current().IsActive()) {
        colour->current().Kill();
    }
}

void BrushTool::OnEnter(IHoverTarget*) {
    gameObject().SetActive(true);
}

void BrushTool::OnExit(IHoverTarget*) {
    // A stroke never outlives the brush: what it changed so far is recorded now, so it can be undone and
    // the game knows it is unsaved, rather than joining whatever stroke this brush draws next.
    if (strokeHeld || HasPositions()) {
        EndStroke();
    }
    // Reads the reference directly instead of through grid(), which throws: leaving the brush has
    // to work even when the grid is gone.
    if (City::WorldGrid* live = worldGrid.get()) {
        live->ClearMarkers();
    }
    gameObject().SetActive(false);
    if (ResetsSizeOnExit()) {
        SetHalfSize(false);
    }
}

Engine::Vector3 BrushTool::Position() {
    return transform().position();
}

void BrushTool::SetHalfSize(bool half) {
    // Scales the base values, not the current ones, so repeated calls do not compound: bases of
    // 0.5 and 1.0 give 0.25 and 0.5 however often half size is set.
    const float scale = half ? 0.5f : 1.0f;
    radius = brushLook.baseRadius * scale;
    margin = brushLook.baseMargin * scale;
    ShowSize(half);
}

bool BrushTool::HasPositions() const {
    // A non-empty map is not enough, because Record adds a target's list even when nothing changed
    // there.
    for (const auto& [target, points] : positions) {
        if (!points.empty()) {
            return true;
        }
    }
    return false;
}

void BrushTool::OnPointer(PointerHit all, PointerHit) {
    InteractionController* owner = controller.get();
    if (owner == nullptr) {
        return;
    }
    const Engine::InputAction* primary = owner->PrimaryAction();
    const Engine::InputAction* modifier = owner->ModifierAction();
    // Comes before the preview and the effect, so a new size already counts in this frame.
    if (Pressed(modifier)) {
        SetHalfSize(true);
    } else if (Released(modifier)) {
        SetHalfSize(false);
    }

    transform().SetPosition(all.point);
    if (Engine::Transform* marker = brushLook.marker.get()) {
        marker->SetPositionAndRotation(all.point, Engine::Quaternion::FromToRotation(Engine::Vector3::up, all.normal));
    }
    // The preview reaches further than the effect: with radius 0.5 and margin 1.0 it gets 1.5,
    // while the effect below gets 0.5.
    PreviewMarkers(grid(), all.point, radius + margin);

    const bool pressed = Pressed(primary);
    const bool held = Held(primary);
    // A stroke starts wherever the press lands, even over no object; the recorded points decide
    // later whether there is anything to commit.
    if (pressed) {
        BeginStroke();
    }
    if (Engine::GameObject* object = all.gameObject()) {
        if (pressed || held) {
            const Engine::Vector3 point = transform().position();
            if (object->GetComponent<City::WorldGrid>() != nullptr) {
                Record(Engine::Guid::Empty, held, held && ApplyToGround(grid(), point, radius));
            }
            // An object can be both; it then gets both effects in this order.
            if (auto* host = object->GetComponent<City::RadiusEffectHost>()) {
                Record(host->GetOwnerId(), held, held && ApplyToHost(*host, point, radius));
            }
        }
    }
    // Stays last, so that a point recorded in this same frame still goes into the command.
    if (Released(primary)) {
        EndStroke();
    }
}

void BrushTool::BeginStroke() {
    strokeHeld = true;
    SetTrailEmitting(true);
    if (PaintStyle()) {
        if (Engine::TrailRenderer* trail = brushLook.trail.get()) {
            trail->Clear();
        }
    }
    // Needs no check: OnPointer returns early without a controller, and SetupBrush sets controller
    // and colour together.
    colour->TweenTo(brushLook.pressColour);
}

void BrushTool::Record(const Engine::Guid& target, bool held, bool changed) {
    strokeKey = target;
    std::vector<StrokePoint>* list = positions.Find(strokeKey);
    if (list == nullptr) {
        std::vector<StrokePoint> fresh;
        fresh.reserve(StrokeCapacity);
        positions.Add(strokeKey, std::move(fresh));
        // Looked up again because the vector was moved into the map, so the stored list is not the
        // local one.
        list = positions.Find(strokeKey);
    }
    if (held && changed) {
        list->push_back(StrokePoint{transform().position(), radius});
    }
}

void BrushTool::EndStroke() {
    // A stroke that changed nothing adds no undo step, yet it still resets the state and plays the
    // cue.
    if (HasPositions()) {
        // The command gets its own copy: the stroke map is kept and reused by the next stroke.
        if (CommandHistory* history = controller.get() != nullptr ? controller->History() : nullptr) {
            history->Execute(CreateCommand(positions));
        }
    }
    positions.Clear();
    strokeKey = Engine::Guid::Empty;
    strokeHeld = false;
    if (PaintStyle()) {
        colour->TweenTo(Engine::Color(1, 1, 1, 1));
        SetTrailEmitting(false);
    } else {
        SetTrailEmitting(false);
        colour->TweenTo(Engine::Color(1, 1, 1, 1));
    }
    ToolBehaviour::PlayCue(cues, brushLook.cue);
}

void BrushTool::SetTrailEmitting(bool value) const {
    if (Engine::TrailRenderer* trail = brushLook.trail.get()) {
        trail->SetEmitting(value);
    }
}

} // namespace Ostrane::Kavi7::Editing
