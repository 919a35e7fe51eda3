/*
 * Gives the grid cells around a building a weight that depends on distance and level, and takes it
 * back from cells that drop out of reach. Setup subscribes to the building's move and height
 * events, and these, like placement, lead through Apply to ApplyAt. The list of reached cells
 * carries over from one application to the next, so that the difference can be withdrawn.
 * OnRemoved ends the subscriptions and clears the weights that are left.
 */
#include "Ostrane.Kavi7/city/AreaInfluence.h"

#include <algorithm>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

void AreaInfluence::Setup(Building& building) {
    // Runs before the owner changes, since the tokens belong to the previous building's events.
    Unsubscribe();
    owner = Engine::Ref<Building>(&building);
    // The handlers hold a reference to this component, so an event that arrives after its
    // destruction does nothing.
    movedToken = building.Moved.Add([self = Engine::Ref<AreaInfluence>(this)] {
        if (auto* influence = self.get()) {
            influence->Apply(false);
        }
    });
    heightToken = building.HeightChanged.Add([self = Engine::Ref<AreaInfluence>(this)](float, float, bool instant) {
        if (auto* influence = self.get()) {
            influence->Apply(instant);
        }
    });
}

void AreaInfluence::Unsubscribe() {
    if (Building* building = owner.get()) {
        building->Moved.Remove(movedToken);
        building->HeightChanged.Remove(heightToken);
    }
    movedToken = {};
    heightToken = {};
}

void AreaInfluence::OnRemoved(bool instant) {
    Unsubscribe();
    const Building* building = owner.get();
    if (building == nullptr || !building->record()) {
        return;
    }
    // Forgetting the last application keeps a later placement with the same values from being
    // skipped as a repeat.
    last.reset();
    // The list is emptied before any cell is told, so code run by a cell's update already sees no
    // reached cells.
    const std::vector<Engine::Ref<GridCell>> withdrawn = std::move(reached);
    reached.clear();
    for (const Engine::Ref<GridCell>& entry : withdrawn) {
        if (GridCell* cell = entry.get()) {
            cell->SetInfluence(*building->record(), 0.f, instant);
        }
    }
}

bool AreaInfluence::RepeatsLastDeferred(Engine::Vector3 point, float level, bool instant, bool deferring) const {
    // Each cell keeps the same weight and, as the last one was instant too, the same waiting refresh.
    return deferring && instant && last && last->deferred && last->instant && last->point.x == point.x &&
           last->point.y == point.y && last->point.z == point.z && last->level == level &&
           last->settings.strength == config.strength && last->settings.radius == config.radius &&
           last->settings.levelFactor == config.levelFactor;
}

void AreaInfluence::Apply(bool instant) {
    if (const Building* building = owner.get()) {
        ApplyAt(building->transform().position(), instant);
    }
}

float AreaInfluence::WeightAt(float distance) const {
    const Building* building = owner.get();
    return WeightAt(distance, building != nullptr && building->record() ? building->record()->level : 0.f);
}

float AreaInfluence::WeightAt(float distance, float level) const {
    const float falloff =
        config.radius > 0.f ? Engine::Mathf::Clamp01((config.radius - distance) / config.radius) : 0.f;
    // The level share does not fade with distance. Strength 1, radius 3, level factor 0.1 and
    // level 2 give 2/3 + 0.2, about 0.87, at distance 1, and 0.2 at the radius. A radius of 0
    // leaves just the level share and avoids a division by zero.
    return falloff * config.strength + config.levelFactor * level;
}

void AreaInfluence::ApplyAt(Engine::Vector3 point, bool instant) {
    const Building* building = owner.get();
    auto* grid = building != nullptr ? dynamic_cast<WorldGrid*>(building->world()) : nullptr;
    if (grid == nullptr || !grid->initialized() || !building->record()) {
        return;
    }
    const BuildingRecord& record = *building->record();
    // A loading building is applied once for its height and once as it is placed, with the same weights.
    if (RepeatsLastDeferred(point, record.level, instant, grid->deferringCellRefresh())) {
        return;
    }
    last = Applied{point, record.level, config, instant, grid->deferringCellRefresh()};
    // The query's result is a shared buffer and the cells' refreshes run code of their own, so the hits
    // are taken out of it before any cell is told.
    const auto& found = grid->QueryCellsAround(point, config.radius);
    hits.assign(found.begin(), found.end());
    next.clear();
    next.reserve(hits.size());
    for (const auto& hit : hits) {
        next.emplace_back(hit.cell);
    }
    // Both lists were filled in the same order, so index i pairs a cell with its own distance.
    for (size_t i = 0; i < next.size(); ++i) {
        if (GridCell* cell = next[i].get()) {
            cell->SetInfluence(record, WeightAt(hits[i].distance, record.level), instant);
        }
    }
    // If the last application reached A and B and this one reaches B and C, then B and C have just
    // been given weights and A gets 0 here.
    for (const Engine::Ref<GridCell>& entry : reached) {
        GridCell* cell = entry.get();
        if (cell != nullptr && std::find(next.begin(), next.end(), entry) == next.end()) {
            cell->SetInfluence(record, 0.f, instant);
        }
    }
    // Swapping instead of copying keeps both buffers' storage for the next application.
    std::swap(reached, next);
}

} // namespace Ostrane::Kavi7::City
