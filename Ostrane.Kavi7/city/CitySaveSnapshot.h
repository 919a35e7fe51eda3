#pragma once

#include "Ostran.Core/storage/StateSnapshot.h"
#include "Ostrane.Kavi7/city/CitySaveState.h"
#include "Ostrane.Kavi7/city/SharedRows.h"
#include "engine/io/Value.h"

namespace Ostrane::Kavi7::City {

// The city's save entry at one moment: blocks of the grid's save state, shared with the grid until it
// changes them (it changes a copy then), so taking one copies nothing. Build makes from it exactly the
// value the grid's CaptureState gives, on any thread, and needs nothing of the live city, so the player
// may edit on meanwhile and the city may even be gone.
class CitySaveSnapshot final : public Ostran::Core::IStateSnapshot {
public:
    CitySaveSnapshot(SharedRows<SavedCell>::Blocks cells, SharedRows<SavedBuilding>::Blocks buildings,
                     SharedRows<SavedPart>::Blocks parts);

    [[nodiscard]] Engine::Value Build() override;

private:
    [[nodiscard]] Engine::Value BuildCells() const;
    [[nodiscard]] Engine::Value BuildBuildings() const;
    [[nodiscard]] Engine::Value BuildParts() const;

    SharedRows<SavedCell>::Blocks cells;
    SharedRows<SavedBuilding>::Blocks buildings;
    SharedRows<SavedPart>::Blocks parts;
};

} // namespace Ostrane::Kavi7::City
