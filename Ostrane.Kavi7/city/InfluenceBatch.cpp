/*
 * Collects building influences and delivers them to the cells grouped by cell. Put appends each
 * influence with its cell's index, which an open-addressed hash table looks up or assigns. Flush
 * empties the batch, sorts the influences by that index and calls SetInfluence cell by cell.
 */
#include "Ostrane.Kavi7/city/InfluenceBatch.h"

#include <utility>

#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/GridCell.h"

namespace Ostrane::Kavi7::City {

namespace {

// Must be a power of two, as size minus one serves as the bit mask; doubling in Grow keeps it so.
constexpr std::size_t FirstSlots = 1024;

std::size_t SlotOf(const GridCell* cell, std::size_t mask) {
    const auto bits = reinterpret_cast<std::uintptr_t>(cell);
    // The low bits of a product depend on the low input bits alone, so the shift picks better
    // mixed, higher ones before masking.
    return static_cast<std::size_t>((bits >> 4U) * 0x9E3779B97F4A7C15ULL >> 20U) & mask;
}

} // namespace

void InfluenceBatch::Put(GridCell& cell, const std::shared_ptr<BuildingRecord>& source, float weight, bool instant) {
    // Pending entries hold raw pointers, which this list keeps alive. Comparing with the last
    // entry is enough for runs of one building; one that returns later is just stored again.
    if (sources.empty() || sources.back() != source) {
        sources.push_back(source);
    }
    pending.push_back(Pending{sources.back().get(), weight, IndexOf(cell), instant});
}

std::uint32_t InfluenceBatch::IndexOf(GridCell& cell) {
    // At most half full, so every search ends at a free slot.
    if ((reached.size() + 1) * 2 > slots.size()) {
        // Also makes the first table. With 1024 slots, 512 cells fit and the next lookup doubles
        // it, so the mask is taken afterwards.
        Grow();
    }
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = SlotOf(&cell, mask);; at = (at + 1) & mask) {
        Slot& slot = slots[at];
        if (slot.cell == &cell) {
            return slot.index;
        }
        if (slot.cell == nullptr) {
            slot = Slot{&cell, static_cast<std::uint32_t>(reached.size())};
            reached.emplace_back(&cell);
            return slot.index;
        }
    }
}

void InfluenceBatch::Grow() {
    std::vector<Slot> old = std::move(slots);
    slots.assign(old.empty() ? FirstSlots : old.size() * 2, Slot{});
    const std::size_t mask = slots.size() - 1;
    for (const Slot& entry : old) {
        if (entry.cell == nullptr) {
            continue;
        }
        // The larger mask changes home slots, so entries are placed anew; their cell indices stay
        // valid.
        std::size_t at = SlotOf(entry.cell, mask);
        while (slots[at].cell != nullptr) {
            at = (at + 1) & mask;
        }
        slots[at] = entry;
    }
}

void InfluenceBatch::Flush() {
    // Moved out before any cell is called, so a Put made during delivery starts a new batch.
    const std::vector<Pending> held = std::move(pending);
    const std::vector<Engine::Ref<GridCell>> cells = std::move(reached);
    const std::vector<std::shared_ptr<BuildingRecord>> alive = std::move(sources);
    pending.clear();
    reached.clear();
    sources.clear();
    slots.clear();
    // A stable counting sort by cell: each cell's influences stay in the order they came.
    std::vector<std::uint32_t> start(cells.size() + 1, 0);
    for (const Pending& influence : held) {
        ++start[influence.cell + 1];
    }
    for (std::size_t i = 1; i < start.size(); ++i) {
        start[i] += start[i - 1];
    }
    std::vector<std::uint32_t> order(held.size());
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < held.size(); ++i) {
        // For cell indices 1, 0, 1 the starts are 0, 1, 3 and the order becomes 1, 0, 2.
        order[fill[held[i].cell]++] = static_cast<std::uint32_t>(i);
    }
    for (std::size_t c = 0; c < cells.size(); ++c) {
        GridCell* cell = cells[c].get();
        // The reference no longer leads to a cell, so its influences are dropped.
        if (cell == nullptr) {
            continue;
        }
        for (std::uint32_t k = start[c]; k < start[c + 1]; ++k) {
            const Pending& influence = held[order[k]];
            cell->SetInfluence(*influence.source, influence.weight, influence.instant);
        }
    }
}

} // namespace Ostrane::Kavi7::City
