/*
 * Passes the session's calls on to the grid, scatterer and interaction controller, checking at
 * each call what still exists. Grid work goes through Live, which throws once the grid is gone,
 * while the saveable getters fall back to empty entries. InitializeGrid comes first, then any
 * restore, then ShowGrid.
 */
#include "Ostrane.Kavi7/app/GridSessionWorld.h"

#include "Ostran.Core/records/SeedKey.h"
#include "Ostrane.Kavi7/app/UnlockTracker.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/PropScatterer.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"

namespace Ostrane::Kavi7::App {

// The grid is required; the scatterer and controller may be null, and their calls then do nothing.
GridSessionWorld::GridSessionWorld(City::WorldGrid& grid, City::PropScatterer* scatterer,
                                   Editing::InteractionController* interaction)
    : grid(&grid), scatterer(scatterer), controller(interaction) {}

City::WorldGrid& GridSessionWorld::Live() const {
    City::WorldGrid* live = grid.get();
    if (live == nullptr) {
        throw Engine::InvalidOperationException("The session's world grid is gone; the scene is closing");
    }
    return *live;
}

// Does not use Live, so asking for the save entry while the scene closes gives an empty one
// instead of an exception.
Ostran::Core::ISaveable& GridSessionWorld::GridSaveable() {
    if (City::WorldGrid* live = grid.get()) {
        return *live;
    }
    return goneGrid;
}

Ostran::Core::ISaveable& GridSessionWorld::CameraRigSaveable() {
    City::WorldGrid* live = grid.get();
    if (auto* rig = live != nullptr ? dynamic_cast<Ostran::Core::ISaveable*>(live->cameraRig()) : nullptr) {
        return *rig;
    }
    return noRig;
}

void GridSessionWorld::ScatterProps(int seed) {
    if (scatterer != nullptr) {
        scatterer->Init(seed);
    }
}

// The grid's seed is derived from the session name. AfterRestore leaves the first variants until
// saved state is in, which is why ShowGrid must follow.
void GridSessionWorld::InitializeGrid(const std::string& sessionName) {
    Live().Initialize(Ostran::Core::SeedKey(sessionName), City::WorldGrid::FirstVariants::AfterRestore);
}

void GridSessionWorld::ShowGrid() {
    Live().ShowAwaitingCells();
}

void GridSessionWorld::InitializeInteraction() {
    if (Editing::InteractionController* live = controller.get()) {
        live->Initialize();
    }
}

void GridSessionWorld::SetHoverEnabled(bool enabled) {
    Live().SetHoverEnabled(enabled);
}

void GridSessionWorld::EnqueueUnlockNotification() {
    if (UnlockTracker* tracker = Live().catalog().unlockTracker()) {
        (void)tracker->EnqueueNotification();
    } else {
        Engine::Debug::LogWarning("No unlock tracker; no unlock offered");
    }
}

} // namespace Ostrane::Kavi7::App
