#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Engine {
class Component;
}

namespace Engine::detail {

// The components of one game object, in the order they were added; the list owns them. Nearly every
// object has a transform and up to three more, and those are kept inside the list itself: a game object
// then needs no heap block for its list. A longer list moves to the heap, growing like a vector, and
// stays there until it is destroyed. Any change invalidates indices and pointers into the list taken
// before it, as with a vector.
class ComponentList {
public:
    static constexpr std::size_t InlineCapacity = 4;

    ComponentList() = default;
    // Deletes what is left, last added first.
    ~ComponentList();
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    [[nodiscard]] std::size_t size() const { return count; }
    [[nodiscard]] bool empty() const { return count == 0; }
    // index < size().
    [[nodiscard]] Component* operator[](std::size_t index) const { return data()[index]; }
    [[nodiscard]] Component* const* begin() const { return data(); }
    [[nodiscard]] Component* const* end() const { return data() + count; }

    void PushBack(std::unique_ptr<Component> component);
    // The last component, handed back to the caller (which destroys it); the list must not be empty.
    std::unique_ptr<Component> PopBack();
    // The component at `index` (< size()), handed back; those after it move down one.
    std::unique_ptr<Component> Take(std::size_t index);
    // The position of `component`; size() when it is not in the list.
    [[nodiscard]] std::size_t IndexOf(const Component* component) const;

private:
    [[nodiscard]] bool OnHeap() const { return capacity > InlineCapacity; }
    [[nodiscard]] Component* const* data() const { return OnHeap() ? storage.heap : storage.local; }
    [[nodiscard]] Component** data() { return OnHeap() ? storage.heap : storage.local; }
    void Grow();

    union Storage {
        Component* local[InlineCapacity] = {};
        Component** heap;
    } storage;
    std::uint32_t count = 0;
    std::uint32_t capacity = InlineCapacity;
};

} // namespace Engine::detail
