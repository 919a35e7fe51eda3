#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "Ostrane.Kavi7/editing/PositionCommands.h"
#include "Ostrane.Kavi7/editing/ToolBehaviour.h"
#include "Ostrane.Kavi7/editing/ToolServices.h"
#include "engine/core/Guid.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class ShapeRenderer;
class TrailRenderer;
class Transform;
} // namespace Engine

namespace Ostrane::Kavi7::App {
class IAudioCuePlayer;
}

namespace Ostrane::Kavi7::City {
class RadiusEffectHost;
class WorldGrid;
} // namespace Ostrane::Kavi7::City

namespace Ostrane::Kavi7::Editing {

class Command;
class InteractionController;

// What both brushes show, authored with the scene. Every reference may be left empty.
struct BrushLook {
    Engine::Ref<Engine::Transform> marker;        // on the surface under the pointer, turned to its normal
    Engine::Ref<Engine::ShapeRenderer> indicator; // takes the press colour while a stroke is held
    Engine::Ref<Engine::TrailRenderer> trail;     // emits while a stroke is held
    Engine::Color pressColour = Engine::Color(1.0f, 0.8f, 0.3f, 1.0f);
    std::string cue = "brush_stroke_end";
    float baseRadius = 0.5f;
    float baseMargin = 1.0f; // added to the radius for the preview markers
};

// The stroke both brushes draw. While the primary action is held the brush changes what lies under the
// pointer at once (the ground's cells, or the radius effects of a building), and remembers each
// position where something changed, by what it changed (Guid::Empty for the ground, else the building)
// and with the radius of that moment. The stroke ends when the primary action is released or when the
// brush stops being the active tool; a stroke that changed anything then becomes one command.
//
// Call Setup before the first frame; the brush hides its object in Start and shows it while active.
// The modifier action halves the brush while held (its press and release are seen only while active).
class BrushTool : public Engine::Behaviour, public IHoverTarget {
public:
    static constexpr float LiveTransition = 1.0f;
    static constexpr std::size_t StrokeCapacity = 32;

    void Start() override;
    void OnDestroy() override;

    void OnEnter(IHoverTarget* previous) override;
    // Ends a stroke still held (committing what it changed), clears the preview markers and hides.
    void OnExit(IHoverTarget* next) override;
    void OnPointer(PointerHit all, PointerHit masked) override;
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override { return Ostran::Core::CursorKind::System; }
    [[nodiscard]] bool WantsCellHighlight() override { return true; }
    [[nodiscard]] Engine::Vector3 Position() override;
    [[nodiscard]] bool CanRelease() override { return true; }

    // Half the base radius and margin, or the base values again; the look follows.
    void SetHalfSize(bool half);
    // True once any target of the current stroke holds a position.
    [[nodiscard]] bool HasPositions() const;
    [[nodiscard]] const PositionsById& stroke() const { return positions; }
    [[nodiscard]] float currentRadius() const { return radius; }
    [[nodiscard]] float currentMargin() const { return margin; }
    [[nodiscard]] const BrushLook& look() const { return brushLook; }

protected:
    // Of the services, the controller (input actions and history) and the grid are required; the cue
    // player may be null.
    void SetupBrush(const ToolServices& services, BrushLook look);
    [[nodiscard]] City::WorldGrid& grid() const;

    // The effect of this brush; true when anything changed.
    virtual bool ApplyToGround(City::WorldGrid& grid, Engine::Vector3 point, float radius) = 0;
    virtual bool ApplyToHost(City::RadiusEffectHost& host, Engine::Vector3 point, float radius) = 0;
    virtual void PreviewMarkers(City::WorldGrid& grid, Engine::Vector3 point, float reach) = 0;
    [[nodiscard]] virtual std::unique_ptr<Command> CreateCommand(PositionsById stroke) = 0;
    // Shows the brush at full or half size (scale or disc radii).
    virtual void ShowSize(bool half) = 0;
    // The paint brush starts a fresh trail on each press and stops it after its colour tween; the erase
    // brush keeps the old trail points and stops the trail first.
    [[nodiscard]] virtual bool PaintStyle() const = 0;
    // Whether leaving the brush brings it back to full size.
    [[nodiscard]] virtual bool ResetsSizeOnExit() const = 0;

private:
    void BeginStroke();
    void Record(const Engine::Guid& target, bool pressed, bool changed);
    void EndStroke();
    void SetTrailEmitting(bool value) const;

    Engine::Ref<InteractionController> controller;
    Engine::Ref<City::WorldGrid> worldGrid;
    App::IAudioCuePlayer* cues = nullptr;
    BrushLook brushLook;
    std::optional<ToolBehaviour::GizmoColour> colour;
    float radius = 0.5f;
    float margin = 1.0f;
    PositionsById positions;
    Engine::Guid strokeKey = Engine::Guid::Empty;
    bool strokeHeld = false;
};

} // namespace Ostrane::Kavi7::Editing
