#pragma once

namespace Ostrane::Kavi7::City {

class GridCell;

// A place on a cell variant that may offer an unlockable item (module slots implement it). The cell
// sets up each slot of a variant it adopts; a slot that throws is logged and skipped.
class ICellSlot {
public:
    virtual ~ICellSlot() = default;
    virtual void Setup(GridCell& cell) = 0;
};

} // namespace Ostrane::Kavi7::City
