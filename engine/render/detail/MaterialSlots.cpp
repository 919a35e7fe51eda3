/*
 * Fills a renderer's material list, inline or on the heap depending on its length; both Assign
 * overloads size it through Clear, then copy slot by slot.
 */
#include "engine/render/detail/MaterialSlots.h"

#include "engine/render/Material.h"

namespace Engine::detail {

void MaterialSlots::Assign(std::span<Material* const> materials) {
    Clear(materials.size());
    Ref<Material>* slots = data();
    for (std::size_t i = 0; i < materials.size(); ++i) {
        slots[i] = Ref<Material>(materials[i]);
    }
}

// The source must not be a range of this same list, because Clear empties the slots before they
// are read.
void MaterialSlots::Assign(std::span<const Ref<Material>> materials) {
    Clear(materials.size());
    Ref<Material>* slots = data();
    for (std::size_t i = 0; i < materials.size(); ++i) {
        slots[i] = materials[i];
    }
}

void MaterialSlots::Clear(std::size_t wanted) {
    local = {};
    if (wanted <= InlineCapacity) {
        heap.reset();
    } else {
        heap = std::make_unique<Ref<Material>[]>(wanted);
    }
    count = static_cast<std::uint32_t>(wanted);
}

} // namespace Engine::detail
