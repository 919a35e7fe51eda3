/*
 * Applies brush strokes to the ground cells and reports whether any cell changed. The single-point
 * methods pass their stroke to PaintCells, which queries the grid and skips cells without
 * occupancy, and the multi-point methods repeat that for each point.
 */
#include "Ostrane.Kavi7/city/CellOccupancy.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"

namespace Ostrane::Kavi7::City {

namespace {

constexpr float CellReach = 2.f; // cells within this many brush radii are asked

template <class Stroke>
bool PaintCells(WorldGrid& grid, Engine::Vector3 point, float radius, Stroke stroke) {
    bool changed = false;
    for (const auto& hit : grid.QueryCellsAround(point, CellReach * radius)) {
        if (CellOccupancy* occupancy = hit.cell->occupancy()) {
            // The stroke stands before the || so that it still runs once changed is true; swapped
            // round, painting would stop at the first changed cell.
            changed = stroke(*occupancy) || changed;
        }
    }
    return changed;
}

} // namespace

bool WorldGrid::AffectCellsAround(Engine::Vector3 point, float radius) {
    return PaintCells(*this, point, radius, [&](CellOccupancy& occupancy) { return occupancy.ApplyAt(point, radius); });
}

bool WorldGrid::AffectCellsAroundAlt(Engine::Vector3 point, float radius) {
    return PaintCells(*this, point, radius, [&](CellOccupancy& occupancy) { return occupancy.ClearAt(point, radius); });
}

bool WorldGrid::AffectCellsAroundPoints(std::span<const Engine::Vector3> points, float radius) {
    bool changed = false;
    for (const Engine::Vector3 point : points) {
        // The same order matters here, or the points after the first successful one would be
        // skipped.
        changed = AffectCellsAround(point, radius) || changed;
    }
    return changed;
}

bool WorldGrid::AffectCellsAroundPointsAlt(std::span<const Engine::Vector3> points, float radius) {
    bool changed = false;
    for (const Engine::Vector3 point : points) {
        changed = AffectCellsAroundAlt(point, radius) || changed;
    }
    return changed;
}

} // namespace Ostrane::Kavi7::City
