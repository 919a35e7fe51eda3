#pragma once

#include "Ostrane.Kavi7/editing/OptionCommands.h"
#include "Ostrane.Kavi7/editing/RotateTool.h"

namespace Ostrane::Kavi7::City {
class BuildingPart;
class RotatablePart;
} // namespace Ostrane::Kavi7::City

namespace Ostrane::Kavi7::Editing {

// Turns a part mounted on a building through its rotatable model. The hover highlighter attaches it as
// its sub-tool while the hovered part can turn.
class RotateToolA final : public RotateTool {
public:
    // The factory is the scene's and outlives the tool.
    void Setup(const ToolServices& value, RotateObjectCommand::Factory* rotateFactory);

    // A part whose model cannot turn is logged and not attached.
    void Attach(City::BuildingPart& part);

    [[nodiscard]] City::BuildingPart* part() const;
    [[nodiscard]] City::RotatablePart* rotatable() const;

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
    RotateObjectCommand::Factory* factory = nullptr;
    Engine::Ref<City::BuildingPart> heldPart;
    Engine::Ref<City::RotatablePart> heldRotatable;
};

} // namespace Ostrane::Kavi7::Editing
