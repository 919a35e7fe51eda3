#include "engine/render/Renderer.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {
// Never destroyed: renderers on prefab templates live in a scene that is torn down at exit, possibly
// after a registry with static lifetime would already be gone.
std::vector<Renderer*>& Registry() {
    static auto* registry = new std::vector<Renderer*>();
    return *registry;
}
} // namespace

Renderer::Renderer() : transformOfOwner(&gameObject().transform()) {
    registryIndex = Registry().size();
    Registry().push_back(this);
}

Renderer::~Renderer() {
    auto& registry = Registry();
    if (registryIndex < registry.size() && registry[registryIndex] == this) {
        // Swap-remove keeps removal constant time; draw order comes from sorting, not from this list.
        registry[registryIndex] = registry.back();
        registry[registryIndex]->registryIndex = registryIndex;
        registry.pop_back();
    }
}

void Renderer::PrefetchFrameData() const {
    // Only the lines a frame reads: a game object's activity and layer sit at its end, a transform's
    // stale flags right after its component base.
    const auto* object = reinterpret_cast<const char*>(&gameObject());
    __builtin_prefetch(object + sizeof(GameObject) - 12);
    __builtin_prefetch(reinterpret_cast<const char*>(transformOfOwner) + sizeof(Component));
    __builtin_prefetch(slots.begin());
    for (const void* hint : hints) {
        __builtin_prefetch(hint);
    }
}

const std::vector<Renderer*>& Renderer::all() {
    return Registry();
}

bool Renderer::isVisibleToCameras() const {
    return enabledFlag && gameObject().activeInHierarchy();
}

Material* Renderer::sharedMaterial() const {
    return slots.empty() ? nullptr : slots[0].get();
}

void Renderer::SetSharedMaterial(Material* material) {
    if (slots.empty()) {
        slots.Assign(std::span(&material, 1));
    } else {
        slots[0] = Ref<Material>(material);
    }
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> list;
    list.reserve(slots.size());
    for (const Ref<Material>& slot : slots) {
        list.push_back(slot.get());
    }
    return list;
}

void Renderer::SetSharedMaterials(std::span<Material* const> materials) {
    slots.Assign(materials);
}

Material* Renderer::OwnCopy(size_t slot) {
    Material* current = slots[slot].get();
    if (current == nullptr) {
        return nullptr;
    }
    for (const auto& owned : instances) {
        if (owned.get() == current) {
            return current;
        }
    }
    auto copy = std::make_unique<Material>(*current);
    copy->SetName(current->name() + " (Instance)");
    slots[slot] = Ref<Material>(copy.get());
    instances.push_back(std::move(copy));
    return instances.back().get();
}

Material* Renderer::material() {
    return slots.empty() ? nullptr : OwnCopy(0);
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> list;
    for (size_t i = 0; i < slots.size(); ++i) {
        list.push_back(OwnCopy(i));
    }
    return list;
}

Bounds Renderer::bounds() const {
    return TransformBounds(transform().localToWorldMatrix(), localBounds());
}

void Renderer::CopyRendererState(Renderer& copy) const {
    copy.slots = slots;
    // Own copies are copied again so that the clone keeps its materials when this renderer goes.
    for (Ref<Material>& slot : copy.slots) {
        for (const auto& owned : instances) {
            if (slot.get() == owned.get()) {
                copy.instances.push_back(std::make_unique<Material>(*owned));
                slot = Ref<Material>(copy.instances.back().get());
                break;
            }
        }
    }
    copy.block = block;
    copy.enabledFlag = enabledFlag;
}

// Every renderer's box goes through here each frame, so it works on the matrix's columns four lanes at a
// time (lane i is row i). Each lane computes the row's expression in the order the scalar form would:
// the centre is MultiplyPoint3x4, the extents sum |m_ij| * e_j, and Bounds(centre, 2 * extents) halves
// the size back.
Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
    using Lanes = float __attribute__((vector_size(16)));
    static_assert(sizeof(Matrix4x4) == 4 * sizeof(Lanes));
    Lanes column[4];
    std::memcpy(column, &m.m00, sizeof column);
    const Lanes sign = {-0.0f, -0.0f, -0.0f, -0.0f};
    auto magnitude = [&](Lanes v) {
        using Bits = std::uint32_t __attribute__((vector_size(16)));
        return reinterpret_cast<Lanes>(reinterpret_cast<Bits>(v) & ~reinterpret_cast<Bits>(sign));
    };
    const Vector3 c = local.center;
    const Vector3 e = local.extents;
    const Lanes center = column[0] * c.x + column[1] * c.y + column[2] * c.z + column[3];
    const Lanes extents = (magnitude(column[0]) * e.x + magnitude(column[1]) * e.y + magnitude(column[2]) * e.z) * 2.0f;
    return Bounds(Vector3(center[0], center[1], center[2]), Vector3(extents[0], extents[1], extents[2]));
}

} // namespace Engine
