#pragma once

#include <array>
#include <optional>
#include <string>

#include "Ostrane.Kavi7/editing/GizmoShapes.h"
#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "Ostrane.Kavi7/editing/ToolBehaviour.h"
#include "Ostrane.Kavi7/editing/ToolServices.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Disc;
class Transform;
} // namespace Engine

namespace Ostrane::Kavi7::Editing {

// What the two rotate tools share: a sideways drag over a plane facing the camera turns the attached
// object about the vertical axis (one degree per unit of camera-space x at sensitivity 1, snapped to
// the step when snap is on), and the release records one turn, even when the angle did not change.
//
// Only a press made while the tool was active turns anything: a hold or release that began elsewhere
// does nothing. A frame whose pointer ray misses the plane keeps the angle of the last good frame.
class RotateTool : public Engine::Behaviour, public IHoverTarget {
public:
    static constexpr const char* DefaultCue = "tool_attach";

    struct Settings {
        float sensitivity = 1.f;
        float snapStep = 45.f; // degrees; 0 turns snapping off for this tool
        std::string cue = DefaultCue;
        Engine::Color highlight{1.f, 0.4f, 0.75f, 1.f};
    };
    // The authored parts of the gizmo; built on Awake when none were given.
    struct Visuals {
        std::array<Engine::Ref<Engine::Transform>, 4> corners;
        Engine::Ref<Engine::Disc> disc; // its radius follows the attached object's size
        GizmoShapeSet colourShapes;
    };

    [[nodiscard]] const Settings& settings() const { return config; }
    void SetSettings(Settings value) { config = std::move(value); }
    [[nodiscard]] Visuals& visuals() { return parts; }
    void SetVisuals(Visuals value) { parts = std::move(value); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnEnter(IHoverTarget* previous) override;
    void OnExit(IHoverTarget* next) override;
    // Works from its own pointer ray; both hits are ignored.
    void OnPointer(PointerHit all, PointerHit masked) override;
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override { return Ostran::Core::CursorKind::System; }
    [[nodiscard]] bool WantsCellHighlight() override { return true; }
    // The pivot while attached.
    [[nodiscard]] Engine::Vector3 Position() override;
    [[nodiscard]] bool CanRelease() override { return releasable; }
    void SetCanRelease(bool value) { releasable = value; }

    // The yaw the object had when attached or after the last recorded turn, in [0, 360).
    [[nodiscard]] float startYaw() const { return startAngles.y; }
    [[nodiscard]] float angle() const { return liveAngle; }

protected:
    // Call from the tool's attach once the object is held: start angles, pose, corners, radius, pop-in.
    void BeginAttach();
    void SetServices(const ToolServices& value) { services = value; }
    [[nodiscard]] const ToolServices& toolServices() const { return services; }

    [[nodiscard]] virtual bool HasTarget() const = 0;
    [[nodiscard]] virtual Engine::Vector3 Pivot() const = 0;
    [[nodiscard]] virtual Engine::Quaternion TargetRotation() const = 0;
    [[nodiscard]] virtual std::array<Engine::Vector3, 4> Corners() const = 0;
    [[nodiscard]] virtual float Radius() const = 0;
    virtual void SetLocked(bool value) = 0;
    virtual void ApplyAngle(float degrees) = 0;
    // One turn from `oldAngle` to `newAngle`, through the history.
    virtual void Submit(float oldAngle, float newAngle) = 0;
    // Drops the attached object.
    virtual void DropTarget() = 0;

private:
    void BuildDefaultVisuals();
    // The drag value (camera-space x of the pointer on the plane through the pivot); none on a miss.
    [[nodiscard]] std::optional<float> ComputeDrag() const;
    [[nodiscard]] float SnappedAngle(float x) const;
    void FollowTarget();

    Settings config;
    Visuals parts;
    ToolServices services;
    ToolBehaviour::GizmoColour colour{[this] { return parts.colourShapes.color(); },
                                      [this](Engine::Color c) { parts.colourShapes.SetColor(c); }};
    Engine::Vector3 startAngles;
    float pressX = 0.f;
    float liveAngle = 0.f;
    bool pressedHere = false;
    bool releasable = true;
};

} // namespace Ostrane::Kavi7::Editing
