#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>

#include "engine/core/OrderedMap.h"

namespace Engine {

// Hash set with the enumeration order of OrderedMap: insertion order, and the most recently freed slot
// is reused by the next insertion. Iteration yields the elements as const references.
template <typename T, typename Hasher = StableHash<T>, typename KeyEqual = std::equal_to<T>>
class OrderedSet {
    struct Unit {};
    using Map = OrderedMap<T, Unit, Hasher, KeyEqual>;

public:
    using value_type = T;

    class const_iterator {
    public:
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T&;
        using pointer = const T*;

        const_iterator() = default;
        explicit const_iterator(typename Map::const_iterator inner) : inner(inner) {}

        reference operator*() const { return inner->first; }
        pointer operator->() const { return &inner->first; }
        const_iterator& operator++() {
            ++inner;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++inner;
            return old;
        }
        bool operator==(const const_iterator& other) const { return inner == other.inner; }

    private:
        typename Map::const_iterator inner;
    };
    using iterator = const_iterator;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> items) {
        for (const T& item : items) {
            Add(item);
        }
    }

    [[nodiscard]] int Count() const { return map.Count(); }
    [[nodiscard]] bool empty() const { return map.empty(); }

    // Adds the element unless present; returns whether it was added.
    bool Add(const T& item) { return map.TryAdd(item, Unit{}); }
    [[nodiscard]] bool Contains(const T& item) const { return map.ContainsKey(item); }
    // Removes the element; returns whether it was present. Its slot is the next one an insertion takes.
    bool Remove(const T& item) { return map.Remove(item); }
    // Empties the set and forgets the freed slots.
    void Clear() { map.Clear(); }

    [[nodiscard]] const_iterator begin() const { return const_iterator(map.begin()); }
    [[nodiscard]] const_iterator end() const { return const_iterator(map.end()); }

private:
    Map map;
};

} // namespace Engine
