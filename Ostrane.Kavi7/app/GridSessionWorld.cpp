#include "Ostrane.Kavi7/app/GridSessionWorld.h"

#include "Ostran.Core/records/SeedKey.h"
#include "Ostrane.Kavi7/app/UnlockTracker.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/PropScatterer.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/core/Debug.h"

namespace Ostrane::Kavi7::App {

Ostran::Core::ISaveable& GridSessionWorld::GridSaveable() {
    return *grid;
}

Ostran::Core::ISaveable& GridSessionWorld::CameraRigSaveable() {
    if (auto* rig = dynamic_cast<Ostran::Core::ISaveable*>(grid->cameraRig())) {
        return *rig;
    }
    return noRig;
}

void GridSessionWorld::ScatterProps(int seed) {
    if (scatterer != nullptr) {
        scatterer->Init(seed);
    }
}

void GridSessionWorld::InitializeGrid(const std::string& sessionName) {
    grid->Initialize(Ostran::Core::SeedKey(sessionName));
}

void GridSessionWorld::SetHoverEnabled(bool enabled) {
    grid->SetHoverEnabled(enabled);
}

void GridSessionWorld::EnqueueUnlockNotification() {
    if (UnlockTracker* tracker = grid->catalog().unlockTracker()) {
        (void)tracker->EnqueueNotification();
    } else {
        Engine::Debug::LogWarning("No unlock tracker; no unlock offered");
    }
}

} // namespace Ostrane::Kavi7::App
