/*
 * Stores transform pointers in order, inline at first and then in a heap block the list owns.
 * Adding and reserving go through GrowTo, which alone replaces the storage. Lookups return the
 * count when nothing matches, and Erase and Move only assert their range, so a failed lookup must
 * not be passed to them.
 */
#include "engine/scene/detail/ChildList.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <stdexcept>

namespace Engine::detail {

ChildList::~ChildList() {
    if (OnHeap()) {
        delete[] storage.heap;
    }
}

std::size_t ChildList::IndexOf(const Transform* transform) const {
    return static_cast<std::size_t>(std::find(begin(), end(), transform) - begin());
}

std::size_t ChildList::LastIndexOf(const Transform* transform) const {
    for (std::size_t i = count; i-- > 0;) {
        if (data()[i] == transform) {
            return i;
        }
    }
    return count;
}

void ChildList::PushBack(Transform* transform) {
    if (count == capacity) {
        Grow();
    }
    data()[count++] = transform;
}

void ChildList::Erase(std::size_t index) {
    assert(index < count);
    Transform** entries = data();
    std::copy(entries + index + 1, entries + count, entries + index);
    --count;
}

void ChildList::Move(std::size_t from, std::size_t to) {
    assert(from < count && to < count);
    Transform** entries = data();
    if (from < to) {
        // Moving 1 to 3 turns A B C D into A C D B; the other branch, moving 3 to 1, gives A D B
        // C.
        std::rotate(entries + from, entries + from + 1, entries + to + 1);
    } else {
        std::rotate(entries + to, entries + from, entries + from + 1);
    }
}

void ChildList::Reserve(std::size_t wanted) {
    if (wanted <= capacity) {
        return;
    }
    if (wanted > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("A transform's child list cannot grow any further");
    }
    GrowTo(static_cast<std::uint32_t>(wanted));
}

void ChildList::Grow() {
    // Checked before doubling, which would otherwise wrap around in 32 bits.
    if (capacity > std::numeric_limits<std::uint32_t>::max() / 2) {
        throw std::length_error("A transform's child list cannot grow any further");
    }
    GrowTo(capacity * 2);
}

void ChildList::GrowTo(std::uint32_t grown) {
    auto* entries = new Transform*[grown];
    // Copied before storage.heap is set, because the pointer shares its bytes with the inline
    // entries.
    std::copy(begin(), end(), entries);
    if (OnHeap()) {
        delete[] storage.heap;
    }
    storage.heap = entries;
    capacity = grown;
}

} // namespace Engine::detail
