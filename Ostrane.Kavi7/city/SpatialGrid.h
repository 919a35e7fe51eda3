#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"

namespace Ostrane::Kavi7::City {

// A rectangle of cells, column i by row j, with radius queries in grid units: a point (x, y) is
// compared with the raw indices (i, j), so a query's radius is measured in cells whatever the cell
// size. Holds its cells weakly (they belong to their scene); a destroyed cell reads null.
// Main thread only; the query results are shared buffers, valid until the next query.
template <class T>
class SpatialGrid {
public:
    static constexpr std::size_t ResultCapacity = 32;

    // One cell of a radius query and its distance from the query point.
    struct Hit {
        T* cell = nullptr;
        float distance = 0.f;
    };

    // Negative sizes throw Engine::ArgumentOutOfRangeException.
    SpatialGrid(Engine::Vector2Int size, Engine::Vector2 cellSize) : gridSize(size), sizeOfCell(cellSize) {
        if (size.x < 0 || size.y < 0) {
            throw Engine::ArgumentOutOfRangeException("A grid of " + std::to_string(size.x) + " x " +
                                                      std::to_string(size.y) +
                                                      " cells cannot be made; both counts must be 0 or more");
        }
        listResults.reserve(ResultCapacity);
        queryResults.reserve(ResultCapacity);
        cells.resize(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y));
    }

    [[nodiscard]] Engine::Vector2Int Size() const { return gridSize; }
    [[nodiscard]] Engine::Vector2 CellSize() const { return sizeOfCell; }
    void SetCellSize(Engine::Vector2 value) { sizeOfCell = value; }

    // Outside the grid: Engine::IndexOutOfRangeException naming the index and the size.
    [[nodiscard]] T* Get(int i, int j) const { return cells[Index(i, j)].get(); }
    void Set(int i, int j, T* cell) { cells[Index(i, j)] = Engine::Ref<T>(cell); }
    // The cell's handle as stored, for walks that fetch cells ahead of reading them.
    [[nodiscard]] const Engine::Ref<T>& HandleAt(int i, int j) const { return cells[Index(i, j)]; }
    // False (and null) outside the grid.
    bool TryGet(int i, int j, T*& cell) const {
        if (!Contains(i, j)) {
            cell = nullptr;
            return false;
        }
        cell = cells[Offset(i, j)].get();
        return true;
    }
    [[nodiscard]] bool Contains(int i, int j) const { return i >= 0 && j >= 0 && i < gridSize.x && j < gridSize.y; }

    [[nodiscard]] Engine::Vector2 GetCellCentre(int i, int j) const {
        return {static_cast<float>(i) * sizeOfCell.x, static_cast<float>(j) * sizeOfCell.y};
    }

    // The cells within r of p, in column-then-row order. Only the index rectangle [round(p - r),
    // round(p + r)) clamped to the grid is scanned (halves to even, upper bounds exclusive), so a cell at
    // index round(p + r) is never returned even when it lies within r. Allocates nothing once warm.
    const std::vector<Hit>& QueryRadius(Engine::Vector2 p, float r) {
        queryResults.clear();
        const int i0 = RoundClamped(p.x - r, gridSize.x);
        const int i1 = RoundClamped(p.x + r, gridSize.x);
        const int j0 = RoundClamped(p.y - r, gridSize.y);
        const int j1 = RoundClamped(p.y + r, gridSize.y);
        for (int i = i0; i < i1; ++i) {
            for (int j = j0; j < j1; ++j) {
                const float d = Distance(p, i, j);
                if (r >= d) {
                    if (T* cell = cells[Offset(i, j)].get()) {
                        queryResults.push_back({cell, d});
                    }
                }
            }
        }
        return queryResults;
    }

    // Every cell within r of p from a scan of the whole grid, as a new list.
    [[nodiscard]] std::vector<T*> ListWithinRadius(Engine::Vector2 p, float r) {
        listResults.clear();
        for (int i = 0; i < gridSize.x; ++i) {
            for (int j = 0; j < gridSize.y; ++j) {
                if (r >= Distance(p, i, j)) {
                    if (T* cell = cells[Offset(i, j)].get()) {
                        listResults.push_back(cell);
                    }
                }
            }
        }
        return listResults;
    }

private:
    [[nodiscard]] std::size_t Offset(int i, int j) const {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(gridSize.y) + static_cast<std::size_t>(j);
    }
    [[nodiscard]] std::size_t Index(int i, int j) const {
        if (!Contains(i, j)) {
            throw Engine::IndexOutOfRangeException("Cell (" + std::to_string(i) + ", " + std::to_string(j) +
                                                   ") lies outside the grid of " + std::to_string(gridSize.x) + " x " +
                                                   std::to_string(gridSize.y) + " cells");
        }
        return Offset(i, j);
    }
    // Halves to even, then into [0, count]; NaN gives 0, so a query at a NaN point finds nothing.
    [[nodiscard]] static int RoundClamped(float value, int count) {
        const double rounded = std::nearbyint(static_cast<double>(value));
        if (!(rounded >= 0.0)) {
            return 0;
        }
        return rounded > static_cast<double>(count) ? count : static_cast<int>(rounded);
    }
    [[nodiscard]] static float Distance(Engine::Vector2 p, int i, int j) {
        const float dx = p.x - static_cast<float>(i);
        const float dy = p.y - static_cast<float>(j);
        return std::sqrt(dx * dx + dy * dy);
    }

    Engine::Vector2Int gridSize;
    Engine::Vector2 sizeOfCell;
    std::vector<Engine::Ref<T>> cells; // column-major: column i holds rows 0..y-1
    std::vector<T*> listResults;
    std::vector<Hit> queryResults;
};

} // namespace Ostrane::Kavi7::City
