#pragma once

#include <string>

#include "Ostrane.Kavi7/app/ISessionWorld.h"
#include "engine/core/Ref.h"
#include "engine/io/Value.h"

namespace Ostrane::Kavi7::City {
class PropScatterer;
class WorldGrid;
} // namespace Ostrane::Kavi7::City

namespace Ostrane::Kavi7::Editing {
class InteractionController;
}

namespace Ostrane::Kavi7::App {

// The play scene's world grid as the session drives it. The grid's camera rig saves its pose when it
// is a saveable; until the camera rig exists it saves nothing. The scatterer outlives it; the grid and
// the interaction controller are held weakly: once the grid is gone (the scene is closing) its
// saveables are empty stand-ins and the other calls throw InvalidOperationException.
class GridSessionWorld final : public ISessionWorld {
public:
    explicit GridSessionWorld(City::WorldGrid& grid, City::PropScatterer* scatterer = nullptr,
                              Editing::InteractionController* controller = nullptr);

    [[nodiscard]] Ostran::Core::ISaveable& GridSaveable() override;
    [[nodiscard]] Ostran::Core::ISaveable& CameraRigSaveable() override;
    void ScatterProps(int seed) override;
    void InitializeGrid(const std::string& sessionName) override;
    void ShowGrid() override;
    // Puts the interaction controller at the bottom of the pointer stack with its tools idle.
    void InitializeInteraction() override;
    void SetHoverEnabled(bool enabled) override;
    void EnqueueUnlockNotification() override;

private:
    class Nothing final : public Ostran::Core::ISaveable {
    public:
        explicit Nothing(std::string key) : key(std::move(key)) {}
        [[nodiscard]] std::string Key() const override { return key; }
        [[nodiscard]] Engine::Value CaptureState() override { return {}; }
        void RestoreState(const Engine::Value&, std::int32_t) override {}

    private:
        std::string key;
    };

    [[nodiscard]] City::WorldGrid& Live() const;

    Engine::Ref<City::WorldGrid> grid;
    City::PropScatterer* scatterer;
    Engine::Ref<Editing::InteractionController> controller;
    Nothing noRig{"CameraRig"};
    Nothing goneGrid{"WorldGrid"};
};

} // namespace Ostrane::Kavi7::App
