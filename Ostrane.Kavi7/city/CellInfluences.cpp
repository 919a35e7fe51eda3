/*
 * Keeps influences in a flat vector whose freed slots form a linked list threaded through their
 * source fields. A null style marks a slot as free, which is why Set refuses one. Lookups,
 * replacement and removal all go through the same linear scan.
 */
#include "Ostrane.Kavi7/city/CellInfluences.h"

#include <utility>

#include "engine/core/Exceptions.h"

namespace Ostrane::Kavi7::City {

int CellInfluences::SlotOf(int source) const {
    for (std::size_t slot = 0; slot < entries.size(); ++slot) {
        const Entry& entry = entries[slot];
        // The style test matters because a free slot's source is a link: a freed slot pointing to
        // slot 0 would otherwise pass for source 0.
        if (entry.source == source && entry.influence.style) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

void CellInfluences::Set(int source, std::shared_ptr<const std::string> style, float weight) {
    if (!style) {
        throw Engine::ArgumentNullException("An influence needs the id of its cell style.");
    }
    if (const int slot = SlotOf(source); slot >= 0) {
        entries[static_cast<std::size_t>(slot)].influence = {std::move(style), weight};
        return;
    }
    // After freeing slot 1 and then 3, new sources fill 3, then 1, and then append. The link must
    // be read before the entry is overwritten.
    if (freeList >= 0) {
        Entry& entry = entries[static_cast<std::size_t>(freeList)];
        freeList = entry.source;
        --freeCount;
        entry = {source, {std::move(style), weight}};
        return;
    }
    // May reallocate, so pointers obtained from Find or FindStyle must not be held across a Set.
    entries.push_back({source, {std::move(style), weight}});
}

bool CellInfluences::Remove(int source) {
    const int slot = SlotOf(source);
    if (slot < 0) {
        return false;
    }
    Entry& entry = entries[static_cast<std::size_t>(slot)];
    // Releases the style and marks the slot free; the vector keeps its length, so other entries
    // hold their positions.
    entry.influence = {};
    entry.source = freeList;
    freeList = slot;
    ++freeCount;
    return true;
}

void CellInfluences::Clear() {
    entries.clear();
    freeList = -1;
    freeCount = 0;
}

const CellInfluence* CellInfluences::Find(int source) const {
    const int slot = SlotOf(source);
    return slot >= 0 ? &entries[static_cast<std::size_t>(slot)].influence : nullptr;
}

CellInfluence* CellInfluences::Find(int source) {
    const int slot = SlotOf(source);
    return slot >= 0 ? &entries[static_cast<std::size_t>(slot)].influence : nullptr;
}

const CellInfluence& CellInfluences::At(int source) const {
    if (const CellInfluence* found = Find(source)) {
        return *found;
    }
    throw Engine::KeyNotFoundException("The cell has no influence from the source " + std::to_string(source));
}

const std::shared_ptr<const std::string>* CellInfluences::FindStyle(const std::string& id) const {
    for (const Entry& entry : entries) {
        if (entry.influence.style && *entry.influence.style == id) {
            return &entry.influence.style;
        }
    }
    return nullptr;
}

} // namespace Ostrane::Kavi7::City
