#pragma once

#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/editing/BuildingCommands.h"
#include "Ostrane.Kavi7/editing/RotateTool.h"

namespace Ostrane::Kavi7::City {
class Building;
class BoundsProbe;
} // namespace Ostrane::Kavi7::City

namespace Ostrane::Kavi7::Editing {

// Turns a whole building through its bounds probe. The building dispatcher attaches it; besides the
// ring and corners it marks the building's top and base.
class RotateToolB final : public RotateTool {
public:
    // Both optional; built on Awake with the rest of the default gizmo.
    struct Markers {
        Engine::Ref<Engine::Transform> top;
        Engine::Ref<Engine::Transform> base;
    };

    // The factory is the scene's and outlives the tool.
    void Setup(const ToolServices& value, RotateBuildingCommand::Factory* rotateFactory);
    [[nodiscard]] Markers& markers() { return extra; }
    void SetMarkers(Markers value) { extra = std::move(value); }

    void Awake() override;

    void Attach(City::Building& building, City::BoundsProbe& probe);

    [[nodiscard]] City::Building* building() const;
    [[nodiscard]] City::BoundsProbe* probe() const;

protected:
    [[nodiscard]] bool HasTarget() const override;
    [[nodiscard]] Engine::Vector3 Pivot() const override;
    [[nodiscard]] Engine::Quaternion TargetRotation() const override;
    [[nodiscard]] std::array<Engine::Vector3, 4> Corners() const override;
    [[nodiscard]] float Radius() const override;
    void SetLocked(bool value) override;
    void ApplyAngle(float degrees) override;
    void Submit(float oldAngle, float newAngle) override;
    void DropTarget() override;

private:
    RotateBuildingCommand::Factory* factory = nullptr;
    Markers extra;
    ToolBehaviour::FirstUse<App::RotateToolHintSignal> firstUse;
    Engine::Ref<City::Building> heldBuilding;
    Engine::Ref<City::BoundsProbe> heldProbe;
};

} // namespace Ostrane::Kavi7::Editing
