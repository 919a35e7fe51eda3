#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Ostrane::Kavi7::City {

// One source's push towards a cell style.
struct CellInfluence {
    // The style's id. Shared with the catalog's style where there is one, so that setting an influence
    // copies no text and the cells amid one style's buildings all point at the same id.
    std::shared_ptr<const std::string> style;
    float weight = 0.f;

    [[nodiscard]] const std::string& key() const { return *style; }
};

// The influences on one cell by source key: a handful, kept in one small array the cell scans instead of
// a hash map, since the cells are touched in no particular order and every map lookup there missed the
// cache. Enumerates as the engine's OrderedMap would after the same sets and removals (insertion order,
// a removal's slot reused by the next insertion, the most recently freed first): the cell's tie-breaks
// rely on that order.
class CellInfluences {
public:
    struct Entry {
        int source = 0; // the next free slot (or -1) while the slot is free
        CellInfluence influence;
    };

    class Iterator {
    public:
        Iterator(const std::vector<Entry>& entries, std::size_t slot) : entries(&entries), slot(slot) { SkipFree(); }
        const Entry& operator*() const { return (*entries)[slot]; }
        const Entry* operator->() const { return &(*entries)[slot]; }
        Iterator& operator++() {
            ++slot;
            SkipFree();
            return *this;
        }
        bool operator==(const Iterator& other) const { return slot == other.slot; }

    private:
        void SkipFree() {
            while (slot < entries->size() && !(*entries)[slot].influence.style) {
                ++slot;
            }
        }

        const std::vector<Entry>* entries;
        std::size_t slot;
    };

    // Stores the influence of the source, in its slot when it has one. A null style throws
    // Engine::ArgumentNullException.
    void Set(int source, std::shared_ptr<const std::string> style, float weight);
    bool Remove(int source);
    void Clear();
    void Reserve(std::size_t count) { entries.reserve(count); }

    [[nodiscard]] const CellInfluence* Find(int source) const;
    [[nodiscard]] CellInfluence* Find(int source);
    // Throws Engine::KeyNotFoundException for a source without an influence.
    [[nodiscard]] const CellInfluence& At(int source) const;
    // The stored style equal to the id, to share it; null when none is.
    [[nodiscard]] const std::shared_ptr<const std::string>* FindStyle(const std::string& id) const;
    [[nodiscard]] int Count() const { return static_cast<int>(entries.size()) - freeCount; }
    [[nodiscard]] bool empty() const { return Count() == 0; }

    [[nodiscard]] Iterator begin() const { return {entries, 0}; }
    [[nodiscard]] Iterator end() const { return {entries, entries.size()}; }

private:
    [[nodiscard]] int SlotOf(int source) const;

    std::vector<Entry> entries; // in enumeration order, free slots included
    int freeList = -1;          // the most recently freed slot, or -1
    int freeCount = 0;
};

} // namespace Ostrane::Kavi7::City
