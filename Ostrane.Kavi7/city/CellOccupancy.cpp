/*
 * Keeps two records of a cell's painting in step: the taken flags on the current variant's markers
 * and the local positions in the cell's data. Painting and erasing change both, while SetTarget
 * and Reinitialise rebuild the flags from the positions, which carries the painting over to
 * another variant. Init must come first: without a cell, painting and erasing return false and no
 * position counts as stored. Marker tests run through the markers themselves or are handed to the
 * world's batch while it holds.
 */
#include "Ostrane.Kavi7/city/CellOccupancy.h"

#include <algorithm>
#include <utility>

#include "Ostrane.Kavi7/city/CellMarker.h"
#include "Ostrane.Kavi7/city/CellVariant.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/MarkerTestBatch.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

// Clearing a vector keeps its capacity, so queries that find up to 16 markers do not allocate;
// larger ones grow the list.
std::vector<Engine::Transform*> CellOccupancy::results = [] {
    std::vector<Engine::Transform*> list;
    list.reserve(CellOccupancy::ResultsCapacity);
    return list;
}();

void CellOccupancy::Init(GridCell& cell, WorldGrid& grid) {
    owner = Engine::Ref<GridCell>(&cell);
    world = Engine::Ref<WorldGrid>(&grid);
}

void CellOccupancy::SetTarget(CellVariant* variant) {
    if (variant == nullptr) {
        return;
    }
    // Hidden at once because a holding batch puts off the later showing and hiding, and drawings
    // from an earlier state would stay up until it ends. The previous target's markers are not
    // touched.
    for (CellMarker& marker : variant->markers()) {
        marker.SetTakenFlag(false);
        marker.UpdateVisual(true);
    }
    // Reinitialise reads targetVariant, so it must be set first.
    targetVariant = Engine::Ref<CellVariant>(variant);
    Reinitialise();
}

MarkerTestBatch* CellOccupancy::HoldingBatch() const {
    WorldGrid* grid = world.get();
    MarkerTestBatch* batch = grid != nullptr ? &grid->markerTests() : nullptr;
    return batch != nullptr && batch->holding() ? batch : nullptr;
}

bool CellOccupancy::DefersUntakenTests() const {
    WorldGrid* grid = world.get();
    return grid != nullptr && grid->markerTests().defersUntaken();
}

void CellOccupancy::Reinitialise() {
    CellVariant* variant = targetVariant.get();
    if (variant == nullptr) {
        return;
    }
    MarkerTestBatch* batch = HoldingBatch();
    for (CellMarker& marker : variant->markers()) {
        if (batch != nullptr) {
            // Adopt comes before Hold, so the marker has its cell and taken state while its test
            // waits in the batch.
            marker.Adopt(*this);
            batch->Hold(marker);
        } else {
            marker.Init(*this);
        }
    }
}

// Keeps the taken flags as they are: a change made directly to the stored positions shows only
// after Reinitialise.
void CellOccupancy::Refresh() {
    CellVariant* variant = targetVariant.get();
    if (variant == nullptr) {
        return;
    }
    MarkerTestBatch* batch = HoldingBatch();
    for (CellMarker& marker : variant->markers()) {
        if (batch != nullptr) {
            batch->Hold(marker);
        } else {
            marker.Retest(true);
        }
    }
}

bool CellOccupancy::ApplyAt(Engine::Vector3 point, float radius) {
    CellVariant* variant = targetVariant.get();
    GridCell* cell = owner.get();
    if (variant == nullptr || cell == nullptr) {
        return false;
    }
    bool changed = false;
    for (CellMarker& marker : variant->markers()) {
        if (marker.taken()) {
            continue;
        }
        // Distance is checked first, so a pending search runs only for markers in reach. A radius
        // of 2 reaches markers up to 3 away.
        if (Engine::Vector3::Distance(marker.position(), point) <= BrushReach * radius && marker.valid()) {
            marker.SetTakenFlag(true);
            marker.UpdateVisual(false);
            // Stores the marker's exact local position, which the exact match in EraseStoredNear
            // relies on.
            cell->data().positions.push_back(marker.localPosition());
            cell->ReapplyCellSets();
            changed = true;
        }
    }
    return changed;
}

bool CellOccupancy::ClearAt(Engine::Vector3 point, float radius) {
    CellVariant* variant = targetVariant.get();
    GridCell* cell = owner.get();
    if (variant == nullptr || cell == nullptr) {
        return false;
    }
    bool changed = false;
    for (CellMarker& marker : variant->markers()) {
        if (!marker.taken()) {
            continue;
        }
        // Validity is not asked, so a taken marker hidden by a failed test is erased too. One
        // whose source is Always is cleared as well, but the next Init or Adopt takes it again.
        if (Engine::Vector3::Distance(marker.position(), point) <= BrushReach * radius) {
            marker.SetTakenFlag(false);
            marker.UpdateVisual(false);
            EraseStoredNear(marker.localPosition());
            cell->ReapplyCellSets();
            changed = true;
        }
    }
    return changed;
}

// Dereferences owner unchecked: the caller must have made sure the cell exists.
void CellOccupancy::EraseStoredNear(Engine::Vector3 localPosition) {
    std::vector<Engine::Vector3>& positions = owner->data().positions;
    // The exact match goes first because the comparison below is strict: with a threshold of 0 it
    // would not drop even a position at distance 0.
    const auto exact = std::find_if(positions.begin(), positions.end(),
                                    [&](Engine::Vector3 stored) { return stored.Equals(localPosition); });
    if (exact != positions.end()) {
        positions.erase(exact);
    }
    std::erase_if(positions, [&](Engine::Vector3 stored) {
        return Engine::Vector3::Distance(stored, localPosition) < ownThreshold;
    });
}

bool CellOccupancy::HasStoredNear(Engine::Vector3 localPosition, bool useOwnThreshold) {
    GridCell* cell = owner.get();
    if (cell == nullptr) {
        return false;
    }
    // The limit itself is excluded. With the threshold at 0.5, a position 0.3 away matches and the
    // marker's own is stored beside it; one exactly 0.5 away does not match.
    const float limit = useOwnThreshold ? ownThreshold : FineThreshold;
    // Read without taking the painting to change: only a store below changes what the save keeps.
    const std::vector<Engine::Vector3>& positions = std::as_const(*cell).data().positions;
    const bool near = std::any_of(positions.begin(), positions.end(), [&](Engine::Vector3 stored) {
        return Engine::Vector3::Distance(stored, localPosition) < limit;
    });
    if (!near) {
        return false;
    }
    // The match is stored under the marker's exact position once, so erasing the marker finds it; storing
    // it again on every adoption would let the list grow with each load and variant swap and count the
    // same marker many times towards the fill.
    StoreLocal(localPosition);
    return true;
}

void CellOccupancy::StoreLocal(Engine::Vector3 localPosition) {
    std::vector<Engine::Vector3>& positions = owner->data().positions;
    if (std::none_of(positions.begin(), positions.end(),
                     [&](Engine::Vector3 stored) { return stored.Equals(localPosition); })) {
        positions.push_back(localPosition);
    }
}

const std::vector<Engine::Transform*>& CellOccupancy::CollectMarkers(Engine::Vector3 point, float radius,
                                                                     bool onlyTaken, bool onlyFree) {
    // Cleared before the target check, so a call without a target returns an empty list and not
    // the last query's markers.
    results.clear();
    CellVariant* variant = targetVariant.get();
    if (variant == nullptr) {
        return results;
    }
    // Setting both filters lists nothing, since a marker fails one or the other. Validity is not
    // checked, so markers that could not be painted are listed too.
    for (CellMarker& marker : variant->markers()) {
        if ((onlyTaken && !marker.taken()) || (onlyFree && marker.taken())) {
            continue;
        }
        // The hover display follows a transform: a marker not drawn yet gets its (hidden) drawing here.
        if (Engine::Vector3::Distance(marker.position(), point) <= radius) {
            results.push_back(&marker.Drawing());
        }
    }
    return results;
}

float CellOccupancy::FillRatio() const {
    const CellVariant* variant = targetVariant.get();
    const GridCell* cell = owner.get();
    if (variant == nullptr || cell == nullptr) {
        return 0.f;
    }
    const auto markers = static_cast<float>(variant->markers().size());
    // Counts stored positions, not taken flags, so extra positions near a marker raise the ratio.
    const auto stored = static_cast<float>(cell->data().positions.size());
    // Avoids dividing by zero: a variant without markers is full as soon as anything is stored.
    if (markers == 0.f) {
        return stored > 0.f ? 1.f : 0.f;
    }
    // Surplus positions are capped: 6 stored over 4 markers give 1, not 1.5.
    return Engine::Mathf::Clamp01(stored / markers);
}

bool CellOccupancy::IsFilled() const {
    const CellVariant* variant = targetVariant.get();
    const GridCell* cell = owner.get();
    if (variant == nullptr || cell == nullptr) {
        return false;
    }
    if (variant->markers().empty() && cell->data().positions.empty()) {
        return false;
    }
    // With four markers, three stored positions give 0.75 and count as filled; two give 0.5 and do
    // not.
    return FillRatio() >= FilledRatio;
}

} // namespace Ostrane::Kavi7::City
