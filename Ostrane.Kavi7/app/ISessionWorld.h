#pragma once

#include <string>

#include "Ostran.Core/storage/ISaveable.h"

namespace Ostrane::Kavi7::App {

// The game world as a play session drives it: the world grid with its camera rig, its prop scatterer,
// its interaction controller and the unlock tracker of its catalog. The world installer binds it.
class ISessionWorld {
public:
    virtual ~ISessionWorld() = default;
    // The grid's own save entry (the city) and the camera rig's (its pose); each lives as long as the world.
    [[nodiscard]] virtual Ostran::Core::ISaveable& GridSaveable() = 0;
    [[nodiscard]] virtual Ostran::Core::ISaveable& CameraRigSaveable() = 0;
    // Scatters the props; the same seed always gives the same props.
    virtual void ScatterProps(int seed) = 0;
    // Builds the grid for the session; its cells may wait for ShowGrid to show their ground, so a saved
    // city restored in between makes each cell's ground once.
    virtual void InitializeGrid(const std::string& sessionName) = 0;
    // After the saved state (if any) is restored: every cell shows its ground.
    virtual void ShowGrid() {}
    virtual void InitializeInteraction() = 0;
    virtual void SetHoverEnabled(bool enabled) = 0;
    // Queues an unlock offer for the player.
    virtual void EnqueueUnlockNotification() = 0;
};

} // namespace Ostrane::Kavi7::App
