/*
 * Adds ownership to a list of raw pointers by passing components in and out as unique_ptr.
 */
#include "engine/scene/detail/ComponentList.h"

#include "engine/scene/Component.h"

namespace Engine::detail {

ComponentList::~ComponentList() {
    while (!entries.empty()) {
        PopBack();
    }
}

void ComponentList::PushBack(std::unique_ptr<Component> component) {
    // Released only after the push, so the component is still freed if growing the list throws.
    entries.PushBack(component.get());
    (void)component.release();
}

std::unique_ptr<Component> ComponentList::PopBack() {
    return std::unique_ptr<Component>(entries.PopBack());
}

std::unique_ptr<Component> ComponentList::Take(std::size_t index) {
    std::unique_ptr<Component> taken(entries[index]);
    entries.Erase(index);
    return taken;
}

} // namespace Engine::detail
