#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/Ref.h"

namespace Engine {
class Material;
}

namespace Engine::detail {

// A renderer's material per sub-mesh. Nearly every renderer has one or two, and those live inside the
// list itself: making a city's renderers then costs no heap block for their materials, and a frame finds
// them next to the renderer. A longer list keeps all its slots on the heap. Any change invalidates
// pointers and ranges taken before it.
class MaterialSlots {
public:
    static constexpr std::size_t InlineCapacity = 2;

    MaterialSlots() = default;
    MaterialSlots(const MaterialSlots& other) { Assign(other.view()); }
    MaterialSlots& operator=(const MaterialSlots& other) {
        if (this != &other) {
            Assign(other.view());
        }
        return *this;
    }

    [[nodiscard]] std::size_t size() const { return count; }
    [[nodiscard]] bool empty() const { return count == 0; }
    // index < size().
    [[nodiscard]] Ref<Material>& operator[](std::size_t index) { return data()[index]; }
    [[nodiscard]] const Ref<Material>& operator[](std::size_t index) const { return data()[index]; }
    [[nodiscard]] const Ref<Material>* begin() const { return data(); }
    [[nodiscard]] const Ref<Material>* end() const { return data() + count; }
    [[nodiscard]] Ref<Material>* begin() { return data(); }
    [[nodiscard]] Ref<Material>* end() { return data() + count; }

    // Exactly these slots, in this order.
    void Assign(std::span<Material* const> materials);
    void Assign(std::span<const Ref<Material>> materials);

private:
    [[nodiscard]] std::span<const Ref<Material>> view() const { return {data(), count}; }
    [[nodiscard]] const Ref<Material>* data() const { return heap ? heap.get() : local.data(); }
    [[nodiscard]] Ref<Material>* data() { return heap ? heap.get() : local.data(); }
    // Room for `wanted` slots, every slot empty.
    void Clear(std::size_t wanted);

    std::array<Ref<Material>, InlineCapacity> local;
    std::unique_ptr<Ref<Material>[]> heap; // every slot while there are more than InlineCapacity
    std::uint32_t count = 0;
};

} // namespace Engine::detail
