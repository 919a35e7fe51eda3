#include <algorithm>

#include "Ostrane.Kavi7/camera/NoiseWobbleMarker.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/CellOccupancy.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/RadiusEffectHost.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"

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

void WorldGrid::UpdateMarkers(Engine::Vector3 point, float radius, bool onlyOn, bool onlyOff, bool tint,
                              Engine::Color colour) {
    if (markerPool == nullptr || !cells) {
        return;
    }
    itemsNear.clear();
    const auto& nearCells = QueryCellsAround(point, radius);
    const int found =
        Engine::Physics::OverlapSphereNonAlloc(point, radius, std::span(overlapBuffer), Engine::Physics::AllLayers);
    for (const auto& hit : nearCells) {
        if (CellOccupancy* occupancy = hit.cell->occupancy()) {
            const auto& markers = occupancy->CollectMarkers(point, radius, onlyOn, onlyOff);
            itemsNear.insert(itemsNear.end(), markers.begin(), markers.end());
        }
    }
    for (int i = 0; i < found; ++i) {
        const Engine::Collider* collider = overlapBuffer[static_cast<size_t>(i)].get();
        if (auto* host = collider != nullptr ? collider->GetComponent<RadiusEffectHost>() : nullptr) {
            const auto& pieces = host->CollectItems(point, radius, onlyOn, onlyOff);
            itemsNear.insert(itemsNear.end(), pieces.begin(), pieces.end());
        }
    }
    auto alphaOf = [&](const Camera::NoiseWobbleMarker& marker) {
        const float distance = Engine::Vector3::Distance(point, marker.transform().position());
        return 1.f - Engine::Mathf::Clamp01(radius > 0.f ? distance / radius : 1.f);
    };
    // Backwards, so despawning as we go needs no copy of the list.
    for (size_t i = shownMarkers.size(); i-- > 0;) {
        Camera::NoiseWobbleMarker* marker = shownMarkers[i];
        Engine::Transform* target = marker->target();
        if (target != nullptr && std::find(itemsNear.begin(), itemsNear.end(), target) != itemsNear.end()) {
            marker->SetAlpha(alphaOf(*marker));
        } else {
            shownMarkers.erase(shownMarkers.begin() + static_cast<std::ptrdiff_t>(i));
            markerPool->Despawn(marker);
        }
    }
    for (Engine::Transform* item : itemsNear) {
        const bool marked =
            std::any_of(shownMarkers.begin(), shownMarkers.end(),
                        [item](const Camera::NoiseWobbleMarker* marker) { return marker->target() == item; });
        if (marked) {
            continue;
        }
        Camera::NoiseWobbleMarker* marker = markerPool->Spawn(item);
        if (tint) {
            marker->SetColor(colour);
        }
        marker->SetAlpha(alphaOf(*marker));
        shownMarkers.push_back(marker);
    }
}

void WorldGrid::ClearMarkers() {
    for (Camera::NoiseWobbleMarker* marker : shownMarkers) {
        if (markerPool != nullptr) {
            markerPool->Despawn(marker);
        }
    }
    shownMarkers.clear();
}

} // namespace Ostrane::Kavi7::City
