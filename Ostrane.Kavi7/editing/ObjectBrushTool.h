#pragma once

#include <vector>

#include "Ostrane.Kavi7/editing/BrushTool.h"

namespace Engine {
class Disc;
}

namespace Ostrane::Kavi7::Editing {

// The erase brush: clears the ground's cells and switches off a building's radius effects along the
// stroke. Its preview marks, tinted, what it would clear; a halved brush shows as halved discs. It
// keeps its size when left, so a brush halved when the player moved away is still halved on return.
class ObjectBrushTool final : public BrushTool {
public:
    struct Settings {
        BrushLook look = EraseLook();
        Engine::Color markerColour = Engine::Color(1.0f, 0.35f, 0.3f, 1.0f);
        std::vector<Engine::Ref<Engine::Disc>> discs; // their radii at setup are the full size
    };

    [[nodiscard]] static BrushLook EraseLook() {
        BrushLook look;
        look.baseMargin = 2.0f;
        return look;
    }

    void Setup(const ToolServices& services, ErasePositionsCommand::Factory& factory, Settings settings);

protected:
    bool ApplyToGround(City::WorldGrid& grid, Engine::Vector3 point, float radius) override;
    bool ApplyToHost(City::RadiusEffectHost& host, Engine::Vector3 point, float radius) override;
    void PreviewMarkers(City::WorldGrid& grid, Engine::Vector3 point, float reach) override;
    [[nodiscard]] std::unique_ptr<Command> CreateCommand(PositionsById stroke) override;
    void ShowSize(bool half) override;
    [[nodiscard]] bool PaintStyle() const override { return false; }
    [[nodiscard]] bool ResetsSizeOnExit() const override { return false; }

private:
    ErasePositionsCommand::Factory* factory = nullptr; // the scene's, which outlives its tools
    Engine::Color markerColour;
    std::vector<Engine::Ref<Engine::Disc>> discs;
    std::vector<float> fullRadii; // one per disc
};

} // namespace Ostrane::Kavi7::Editing
