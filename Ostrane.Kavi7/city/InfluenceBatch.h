#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace Ostrane::Kavi7::City {

class GridCell;
struct BuildingRecord;

// The influences the buildings of a restore put on the cells, held until the last building stands and
// then handed to the cells one cell at a time. Each cell is told its own in the order they came, and the
// cells are first told in the order they were first reached, so every cell ends with the influences, the
// order and the waiting refresh it would have had if told at once; only its map is touched in one go
// rather than once for every building around it. Only while the world defers the cells' refreshes, as
// nothing reads a cell's influences before its refresh. Main thread only.
class InfluenceBatch {
public:
    InfluenceBatch() = default;
    InfluenceBatch(const InfluenceBatch&) = delete;
    InfluenceBatch& operator=(const InfluenceBatch&) = delete;

    // Holds one influence of `source` on the cell (a weight of 0 or less withdraws it). The record is
    // kept alive until the batch is flushed, also when its building is discarded meanwhile.
    void Put(GridCell& cell, const std::shared_ptr<BuildingRecord>& source, float weight, bool instant);
    // Tells every held influence to its cell and empties the batch. A cell that is gone is skipped; what
    // a cell throws propagates, and the influences not yet told are dropped.
    void Flush();
    [[nodiscard]] bool empty() const { return pending.empty(); }

private:
    struct Pending {
        const BuildingRecord* source = nullptr; // one of `sources`
        float weight = 0.f;
        std::uint32_t cell = 0; // its index in `reached`
        bool instant = false;
    };
    // Open addressing from a cell to its index in `reached`.
    struct Slot {
        const GridCell* cell = nullptr;
        std::uint32_t index = 0;
    };

    [[nodiscard]] std::uint32_t IndexOf(GridCell& cell);
    void Grow();

    std::vector<Pending> pending;                         // in the order they came
    std::vector<std::shared_ptr<BuildingRecord>> sources; // each once, in the order they came
    std::vector<Engine::Ref<GridCell>> reached;           // in the order the cells were first reached
    std::vector<Slot> slots;
};

} // namespace Ostrane::Kavi7::City
