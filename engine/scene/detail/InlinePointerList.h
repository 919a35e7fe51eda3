#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace Engine::detail {

// An ordered list of pointers that keeps up to InlineCapacity of them inside itself. A scene's lists
// (a transform's children, a game object's components) are nearly all that short, and kept inline they
// cost no heap block of their own: a walk over a hierarchy reads only the objects, which lie side by
// side in their pool. A longer list moves to the heap, growing like a vector, and stays there until it is
// destroyed. The list owns nothing it points to. Any change invalidates indices, pointers and ranges
// taken before it, as with a vector.
template <class T, std::size_t InlineCapacityValue>
class InlinePointerList {
public:
    static constexpr std::size_t InlineCapacity = InlineCapacityValue;

    InlinePointerList() = default;
    ~InlinePointerList() {
        if (OnHeap()) {
            delete[] storage.heap;
        }
    }
    InlinePointerList(const InlinePointerList&) = delete;
    InlinePointerList& operator=(const InlinePointerList&) = delete;

    [[nodiscard]] std::size_t size() const { return count; }
    [[nodiscard]] bool empty() const { return count == 0; }
    // index < size().
    [[nodiscard]] T* operator[](std::size_t index) const { return data()[index]; }
    [[nodiscard]] T* const* begin() const { return data(); }
    [[nodiscard]] T* const* end() const { return data() + count; }

    // The first (or last) position of `entry`; size() when it is not in the list.
    [[nodiscard]] std::size_t IndexOf(const T* entry) const {
        return static_cast<std::size_t>(std::find(begin(), end(), entry) - begin());
    }
    [[nodiscard]] std::size_t LastIndexOf(const T* entry) const {
        for (std::size_t i = count; i-- > 0;) {
            if (data()[i] == entry) {
                return i;
            }
        }
        return count;
    }

    void PushBack(T* entry) {
        if (count == capacity) {
            Grow();
        }
        data()[count++] = entry;
    }
    // The last entry, taken out; the list must not be empty.
    T* PopBack() {
        assert(count > 0);
        return data()[--count];
    }
    // Room for `wanted` entries without another move; a list that fits inline stays inline.
    void Reserve(std::size_t wanted) {
        if (wanted <= capacity) {
            return;
        }
        if (wanted > std::numeric_limits<std::uint32_t>::max()) {
            throw std::length_error("A scene list cannot grow any further");
        }
        GrowTo(static_cast<std::uint32_t>(wanted));
    }
    // index < size(); the entries after it move down one.
    void Erase(std::size_t index) {
        assert(index < count);
        T** entries = data();
        std::copy(entries + index + 1, entries + count, entries + index);
        --count;
    }
    // Takes the entry at `from` out and puts it back at `to` (both < size()), keeping the order of the rest.
    void Move(std::size_t from, std::size_t to) {
        assert(from < count && to < count);
        T** entries = data();
        if (from < to) {
            std::rotate(entries + from, entries + from + 1, entries + to + 1);
        } else {
            std::rotate(entries + to, entries + from, entries + from + 1);
        }
    }

private:
    static constexpr std::uint32_t FirstHeapCapacity = 4 * InlineCapacity;

    [[nodiscard]] bool OnHeap() const { return capacity > InlineCapacity; }
    [[nodiscard]] T* const* data() const { return OnHeap() ? storage.heap : storage.local; }
    [[nodiscard]] T** data() { return OnHeap() ? storage.heap : storage.local; }

    // A list that outgrows its inline room is usually a parent being filled with many children one by one:
    // its first heap block has room for several times the inline count, so it does not move at each doubling.
    void Grow() {
        if (capacity > std::numeric_limits<std::uint32_t>::max() / 2) {
            throw std::length_error("A scene list cannot grow any further");
        }
        GrowTo(std::max<std::uint32_t>(capacity * 2, FirstHeapCapacity));
    }
    void GrowTo(std::uint32_t grown) {
        auto* entries = new T*[grown];
        std::copy(begin(), end(), entries);
        if (OnHeap()) {
            delete[] storage.heap;
        }
        storage.heap = entries;
        capacity = grown;
    }

    union Storage {
        T* local[InlineCapacity] = {};
        T** heap;
    } storage;
    std::uint32_t count = 0;
    std::uint32_t capacity = InlineCapacity;
};

} // namespace Engine::detail
