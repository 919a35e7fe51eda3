#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Hash.h"

namespace Engine {

// Hash map whose enumeration order is a pure function of the sequence of inserts and removals, never of
// the hash values: entries sit in a slot array in insertion order, a removal frees its slot, and the next
// insertion takes the most recently freed slot (so "remove A, add D" enumerates D where A was). Results
// that depend on enumeration order (tie-breaks, save order) are therefore reproducible.
//
// Iterators are slot indices into the map, so they survive growth. Removing entries while iterating is
// allowed (removed entries are skipped; do not dereference the iterator of an entry after removing it).
// An entry added while iterating is visited only if its slot lies ahead of the iterator.
template <typename K, typename V, typename Hasher = StableHash<K>, typename KeyEqual = std::equal_to<K>>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;

private:
    struct Entry {
        std::optional<value_type> item; // empty while the slot is free
        std::uint64_t hash = 0;
        int next = -1; // next slot in the same bucket, or the next free slot when this one is free
    };

    template <bool IsConst>
    class Iterator {
        using Map = std::conditional_t<IsConst, const OrderedMap, OrderedMap>;

    public:
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::forward_iterator_tag;
        using value_type = OrderedMap::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<IsConst, const value_type&, value_type&>;
        using pointer = std::conditional_t<IsConst, const value_type*, value_type*>;

        Iterator() = default;
        Iterator(Map* map, std::size_t slot) : map(map), slot(slot) { SkipFree(); }
        operator Iterator<true>() const { return Iterator<true>(map, slot); }

        reference operator*() const { return *map->entries[slot].item; }
        pointer operator->() const { return &*map->entries[slot].item; }
        Iterator& operator++() {
            ++slot;
            SkipFree();
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& other) const { return slot == other.slot; }

    private:
        void SkipFree() {
            while (map != nullptr && slot < map->entries.size() && !map->entries[slot].item) {
                ++slot;
            }
        }

        Map* map = nullptr;
        std::size_t slot = 0;
    };

public:
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> items) {
        for (const auto& item : items) {
            Add(item.first, item.second);
        }
    }

    [[nodiscard]] int Count() const { return static_cast<int>(entries.size()) - freeCount; }
    [[nodiscard]] bool empty() const { return Count() == 0; }

    // Makes room for `count` entries in all, so that the inserts up to it neither move the entries nor
    // rehash. The enumeration order is untouched.
    void Reserve(std::size_t count) {
        if (count <= entries.capacity()) {
            return;
        }
        entries.reserve(count);
        if (count > buckets.size()) {
            Rehash(std::bit_ceil(std::max<std::size_t>(8, count)));
        }
    }

    // Adds the pair unless the key is present; returns whether it was added.
    bool TryAdd(const K& key, V value) {
        const std::uint64_t hash = hasher(key);
        if (FindSlot(key, hash) >= 0) {
            return false;
        }
        Insert(key, hash, std::move(value));
        return true;
    }

    // Adds the pair; throws ArgumentException when the key is already present (the map is unchanged).
    void Add(const K& key, V value) {
        if (!TryAdd(key, std::move(value))) {
            throw ArgumentException("An item with the same key has already been added to the ordered map.");
        }
    }

    // Inserts or overwrites. Overwriting keeps the entry's position in the enumeration.
    void Set(const K& key, V value) {
        const std::uint64_t hash = hasher(key);
        const int slot = FindSlot(key, hash);
        if (slot >= 0) {
            entries[slot].item->second = std::move(value);
        } else {
            Insert(key, hash, std::move(value));
        }
    }

    // The value for the key, inserting a default-constructed one when the key is missing.
    V& operator[](const K& key) {
        const std::uint64_t hash = hasher(key);
        const int slot = FindSlot(key, hash);
        return slot >= 0 ? entries[slot].item->second : Insert(key, hash, V{});
    }

    // The value for the key; throws KeyNotFoundException when it is missing.
    [[nodiscard]] V& At(const K& key) { return const_cast<V&>(std::as_const(*this).At(key)); }
    [[nodiscard]] const V& At(const K& key) const {
        if (const V* value = Find(key)) {
            return *value;
        }
        throw KeyNotFoundException("The given key was not present in the ordered map.");
    }

    // Pointer to the value, or null when the key is missing. Valid until the map is next modified.
    [[nodiscard]] V* Find(const K& key) { return const_cast<V*>(std::as_const(*this).Find(key)); }
    [[nodiscard]] const V* Find(const K& key) const {
        const int slot = FindSlot(key, hasher(key));
        return slot >= 0 ? &entries[slot].item->second : nullptr;
    }

    // Copies the value into `value` and returns true when the key is present; leaves it alone otherwise.
    bool TryGetValue(const K& key, V& value) const {
        if (const V* found = Find(key)) {
            value = *found;
            return true;
        }
        return false;
    }

    [[nodiscard]] bool ContainsKey(const K& key) const { return FindSlot(key, hasher(key)) >= 0; }

    // Removes the key; returns whether it was present. Its slot is the next one an insertion takes.
    bool Remove(const K& key) {
        if (buckets.empty()) {
            return false;
        }
        const std::uint64_t hash = hasher(key);
        const std::size_t bucket = BucketOf(hash);
        int previous = -1;
        for (int slot = buckets[bucket] - 1; slot >= 0; previous = slot, slot = entries[slot].next) {
            Entry& entry = entries[slot];
            if (entry.hash == hash && equal(entry.item->first, key)) {
                if (previous < 0) {
                    buckets[bucket] = entry.next + 1;
                } else {
                    entries[previous].next = entry.next;
                }
                entry.item.reset();
                entry.next = freeList;
                freeList = slot;
                ++freeCount;
                return true;
            }
        }
        return false;
    }

    // Empties the map and forgets the freed slots, so the next insertion starts at the first slot.
    void Clear() {
        entries.clear();
        std::fill(buckets.begin(), buckets.end(), 0);
        freeList = -1;
        freeCount = 0;
    }

    [[nodiscard]] iterator begin() { return iterator(this, 0); }
    [[nodiscard]] iterator end() { return iterator(this, entries.size()); }
    [[nodiscard]] const_iterator begin() const { return const_iterator(this, 0); }
    [[nodiscard]] const_iterator end() const { return const_iterator(this, entries.size()); }

    // Views of the keys and the values in enumeration order; valid while the map lives.
    [[nodiscard]] auto Keys() const { return std::views::keys(*this); }
    [[nodiscard]] auto Values() const { return std::views::values(*this); }
    [[nodiscard]] auto Values() { return std::views::values(*this); }

private:
    [[nodiscard]] std::size_t BucketOf(std::uint64_t hash) const {
        // Fibonacci mixing so that integer keys with regular strides still spread over the buckets.
        const int bits = std::countr_zero(buckets.size());
        return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> (64 - bits));
    }

    [[nodiscard]] int FindSlot(const K& key, std::uint64_t hash) const {
        if (buckets.empty()) {
            return -1;
        }
        for (int slot = buckets[BucketOf(hash)] - 1; slot >= 0; slot = entries[slot].next) {
            const Entry& entry = entries[slot];
            if (entry.hash == hash && equal(entry.item->first, key)) {
                return slot;
            }
        }
        return -1;
    }

    V& Insert(const K& key, std::uint64_t hash, V value) {
        int slot;
        if (freeList >= 0) {
            slot = freeList;
            freeList = entries[slot].next;
            --freeCount;
        } else {
            slot = static_cast<int>(entries.size());
            entries.emplace_back();
            if (entries.size() > buckets.size()) {
                Rehash(std::max<std::size_t>(8, buckets.size() * 2));
            }
        }
        Entry& entry = entries[slot];
        entry.item.emplace(key, std::move(value));
        entry.hash = hash;
        std::size_t bucket = BucketOf(hash);
        entry.next = buckets[bucket] - 1;
        buckets[bucket] = slot + 1;
        return entry.item->second;
    }

    void Rehash(std::size_t bucketCount) {
        buckets.assign(bucketCount, 0);
        for (std::size_t slot = 0; slot < entries.size(); ++slot) {
            Entry& entry = entries[slot];
            if (entry.item) {
                std::size_t bucket = BucketOf(entry.hash);
                entry.next = buckets[bucket] - 1;
                buckets[bucket] = static_cast<int>(slot) + 1;
            }
        }
    }

    std::vector<Entry> entries; // slots in enumeration order, free ones included
    std::vector<int> buckets;   // first slot of each bucket's chain + 1; 0 for an empty bucket
    int freeList = -1;          // most recently freed slot, or -1
    int freeCount = 0;
    [[no_unique_address]] Hasher hasher;
    [[no_unique_address]] KeyEqual equal;
};

} // namespace Engine
