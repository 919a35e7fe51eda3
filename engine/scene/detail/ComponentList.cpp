#include "engine/scene/detail/ComponentList.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <stdexcept>

#include "engine/scene/Component.h"

namespace Engine::detail {

ComponentList::~ComponentList() {
    while (count > 0) {
        PopBack();
    }
    if (OnHeap()) {
        delete[] storage.heap;
    }
}

void ComponentList::PushBack(std::unique_ptr<Component> component) {
    if (count == capacity) {
        Grow();
    }
    data()[count++] = component.release();
}

std::unique_ptr<Component> ComponentList::PopBack() {
    assert(count > 0);
    return std::unique_ptr<Component>(data()[--count]);
}

std::unique_ptr<Component> ComponentList::Take(std::size_t index) {
    assert(index < count);
    Component** entries = data();
    std::unique_ptr<Component> taken(entries[index]);
    std::copy(entries + index + 1, entries + count, entries + index);
    --count;
    return taken;
}

std::size_t ComponentList::IndexOf(const Component* component) const {
    return static_cast<std::size_t>(std::find(begin(), end(), component) - begin());
}

void ComponentList::Grow() {
    if (capacity > std::numeric_limits<std::uint32_t>::max() / 2) {
        throw std::length_error("A game object's component list cannot grow any further");
    }
    const std::uint32_t grown = capacity * 2;
    auto* entries = new Component*[grown];
    std::copy(begin(), end(), entries);
    if (OnHeap()) {
        delete[] storage.heap;
    }
    storage.heap = entries;
    capacity = grown;
}

} // namespace Engine::detail
