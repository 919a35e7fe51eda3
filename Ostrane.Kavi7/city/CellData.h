#pragma once

#include <vector>

#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

namespace Ostrane::Kavi7::City {

// What a cell keeps of its painting: the local positions (relative to the variant) of its taken markers,
// and its column and row. This is the cell's entry in a save.
struct CellData {
    static constexpr size_t PositionsCapacity = 16;

    CellData() = default;
    explicit CellData(Engine::Vector2Int coords) : coords(coords) {}

    std::vector<Engine::Vector3> positions;
    Engine::Vector2Int coords;
};

} // namespace Ostrane::Kavi7::City
