#pragma once

#include "Ostrane.Kavi7/app/ISessionWorld.h"
#include "engine/io/Value.h"

namespace Ostrane::Kavi7::City {
class PropScatterer;
class WorldGrid;
} // namespace Ostrane::Kavi7::City

namespace Ostrane::Kavi7::App {

// The play scene's world grid as the session drives it. The grid's camera rig saves its pose when it
// is a saveable; until the camera rig exists it saves nothing. The grid and the scatterer outlive it.
class GridSessionWorld final : public ISessionWorld {
public:
    explicit GridSessionWorld(City::WorldGrid& grid, City::PropScatterer* scatterer = nullptr)
        : grid(&grid), scatterer(scatterer) {}

    [[nodiscard]] Ostran::Core::ISaveable& GridSaveable() override;
    [[nodiscard]] Ostran::Core::ISaveable& CameraRigSaveable() override;
    void ScatterProps(int seed) override;
    void InitializeGrid(const std::string& sessionName) override;
    // The interaction controller joins the world with the editing tools; until then there is none.
    void InitializeInteraction() override {}
    void SetHoverEnabled(bool enabled) override;
    void EnqueueUnlockNotification() override;

private:
    class NoRig final : public Ostran::Core::ISaveable {
    public:
        [[nodiscard]] std::string Key() const override { return "CameraRig"; }
        [[nodiscard]] Engine::Value CaptureState() override { return {}; }
        void RestoreState(const Engine::Value&, std::int32_t) override {}
    };

    City::WorldGrid* grid;
    City::PropScatterer* scatterer;
    NoRig noRig;
};

} // namespace Ostrane::Kavi7::App
