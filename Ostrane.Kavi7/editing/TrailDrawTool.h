#pragma once

#include "Ostrane.Kavi7/editing/BrushTool.h"

namespace Ostrane::Kavi7::Editing {

// The paint brush: fills the ground's cells and switches on a building's radius effects along the
// stroke. Its preview marks what it would still fill; a halved brush shows as a halved size object.
// Leaving the brush brings it back to full size.
class TrailDrawTool final : public BrushTool {
public:
    struct Settings {
        BrushLook look;
        Engine::Ref<Engine::Transform> sizeObject; // scaled to show the halved brush
    };

    void Setup(const ToolServices& services, PaintPositionsCommand::Factory& factory, Settings settings);

protected:
    bool ApplyToGround(City::WorldGrid& grid, Engine::Vector3 point, float radius) override;
    bool ApplyToHost(City::RadiusEffectHost& host, Engine::Vector3 point, float radius) override;
    void PreviewMarkers(City::WorldGrid& grid, Engine::Vector3 point, float reach) override;
    [[nodiscard]] std::unique_ptr<Command> CreateCommand(PositionsById stroke) override;
    void ShowSize(bool half) override;
    [[nodiscard]] bool PaintStyle() const override { return true; }
    [[nodiscard]] bool ResetsSizeOnExit() const override { return true; }

private:
    PaintPositionsCommand::Factory* factory = nullptr; // the scene's, which outlives its tools
    Engine::Ref<Engine::Transform> sizeObject;
};

} // namespace Ostrane::Kavi7::Editing
