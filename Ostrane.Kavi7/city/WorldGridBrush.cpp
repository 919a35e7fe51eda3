#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/CellOccupancy.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/RadiusEffectHost.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/core/Debug.h"

namespace Ostrane::Kavi7::City {

namespace {

constexpr float CellReach = 2.f; // cells within this many brush radii are asked

template <class Stroke>
bool PaintCells(WorldGrid& grid, Engine::Vector3 point, float radius, Stroke stroke) {
    bool changed = false;
    for (const auto& hit : grid.QueryCellsAround(point, CellReach * radius)) {
        if (CellOccupancy* occupancy = hit.cell->occupancy()) {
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

void WorldGrid::ApplyEffectAtPositions(const Engine::Guid& id, std::span<const Engine::Vector3> points, float radius,
                                       float value) {
    Building& building = RequireBuilding(id);
    auto* host = building.GetComponent<RadiusEffectHost>();
    if (host == nullptr) {
        Engine::Debug::LogError("The building " + id.ToString() + " has no radius effects to switch on", &building);
        return;
    }
    for (const Engine::Vector3 point : points) {
        host->ApplyAt(point, radius, value);
    }
}

void WorldGrid::ApplyEffectAtPositionsAlt(const Engine::Guid& id, std::span<const Engine::Vector3> points, float radius,
                                          float value) {
    if (id == Engine::Guid::Empty) {
        return;
    }
    Building& building = RequireBuilding(id);
    auto* host = building.GetComponent<RadiusEffectHost>();
    if (host == nullptr) {
        Engine::Debug::LogError("The building " + id.ToString() + " has no radius effects to switch off", &building);
        return;
    }
    for (const Engine::Vector3 point : points) {
        host->ApplyAtAlt(point, radius, value);
    }
}

} // namespace Ostrane::Kavi7::City
