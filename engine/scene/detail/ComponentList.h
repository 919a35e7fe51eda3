#pragma once

#include <cstddef>
#include <memory>

#include "engine/scene/detail/InlinePointerList.h"

namespace Engine {
class Component;
}

namespace Engine::detail {

// The components of one game object, in the order they were added; the list owns them. Nearly every
// object has a transform and up to three more, and those are kept inline.
class ComponentList {
public:
    static constexpr std::size_t InlineCapacity = 4;

    ComponentList() = default;
    // Deletes what is left, last added first.
    ~ComponentList();
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    [[nodiscard]] std::size_t size() const { return entries.size(); }
    [[nodiscard]] bool empty() const { return entries.empty(); }
    // index < size().
    [[nodiscard]] Component* operator[](std::size_t index) const { return entries[index]; }
    [[nodiscard]] Component* const* begin() const { return entries.begin(); }
    [[nodiscard]] Component* const* end() const { return entries.end(); }

    void PushBack(std::unique_ptr<Component> component);
    // The last component, handed back to the caller (which destroys it); the list must not be empty.
    std::unique_ptr<Component> PopBack();
    // The component at `index` (< size()), handed back; those after it move down one.
    std::unique_ptr<Component> Take(std::size_t index);
    // The position of `component`; size() when it is not in the list.
    [[nodiscard]] std::size_t IndexOf(const Component* component) const { return entries.IndexOf(component); }

private:
    InlinePointerList<Component, InlineCapacity> entries;
};

} // namespace Engine::detail
