#pragma once

#include <cstddef>
#include <cstdint>

namespace Engine {
class Transform;
}

namespace Engine::detail {

// The ordered children of a transform, or the roots of a scene. Most transforms have no children or a
// few, and up to InlineCapacity of them are kept inside the list itself: a walk down a hierarchy (marking
// world poses stale, rebuilding them) then reads only the transforms, which lie side by side in their
// pool, instead of one small heap block per transform, wherever the heap had room when it was made. A
// longer list moves to the heap, growing like a vector, and stays there until it is destroyed.
// Any change invalidates indices, pointers and ranges taken before it, as with a vector.
class ChildList {
public:
    static constexpr std::size_t InlineCapacity = 3;

    ChildList() = default;
    ~ChildList();
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;

    [[nodiscard]] std::size_t size() const { return count; }
    [[nodiscard]] bool empty() const { return count == 0; }
    // index < size().
    [[nodiscard]] Transform* operator[](std::size_t index) const { return data()[index]; }
    [[nodiscard]] Transform* const* begin() const { return data(); }
    [[nodiscard]] Transform* const* end() const { return data() + count; }

    // The first (or last) position of `transform`; size() when it is not in the list.
    [[nodiscard]] std::size_t IndexOf(const Transform* transform) const;
    [[nodiscard]] std::size_t LastIndexOf(const Transform* transform) const;

    void PushBack(Transform* transform);
    // Room for `wanted` entries without another move; a list that fits inline stays inline.
    void Reserve(std::size_t wanted);
    // index < size(); the entries after it move down one.
    void Erase(std::size_t index);
    // Takes the entry at `from` out and puts it back at `to` (both < size()), keeping the order of the rest.
    void Move(std::size_t from, std::size_t to);

private:
    [[nodiscard]] bool OnHeap() const { return capacity > InlineCapacity; }
    [[nodiscard]] Transform* const* data() const { return OnHeap() ? storage.heap : storage.local; }
    [[nodiscard]] Transform** data() { return OnHeap() ? storage.heap : storage.local; }
    void Grow();
    void GrowTo(std::uint32_t grown);

    union Storage {
        Transform* local[InlineCapacity] = {};
        Transform** heap;
    } storage;
    std::uint32_t count = 0;
    std::uint32_t capacity = InlineCapacity;
};

} // namespace Engine::detail
