#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/detail/MaterialSlots.h"
#include "engine/scene/Component.h"

namespace Engine {

class DrawList;
class Material;
class Transform;

// Base of the components that draw: materials per sub-mesh, an enabled flag and a property block.
// Shared materials are referenced; reading material()/materials() first replaces them by copies this
// renderer owns (named "<name> (Instance)"), so changes stay on this renderer.
class Renderer : public Component {
public:
    ~Renderer() override;

    [[nodiscard]] bool enabled() const { return enabledFlag; }
    void SetEnabled(bool value) { enabledFlag = value; }
    // Enabled, on an object active in the hierarchy.
    [[nodiscard]] bool isVisibleToCameras() const;

    [[nodiscard]] Material* sharedMaterial() const;
    void SetSharedMaterial(Material* material);
    [[nodiscard]] std::vector<Material*> sharedMaterials() const;
    void SetSharedMaterials(std::span<Material* const> materials);

    // This renderer's own copy of the first material (made on first call); null without materials.
    [[nodiscard]] Material* material();
    // Assigns the first material as is (no copy).
    void SetMaterial(Material* material) { SetSharedMaterial(material); }
    // Own copies of every material.
    [[nodiscard]] std::vector<Material*> materials();
    void SetMaterials(std::span<Material* const> materials) { SetSharedMaterials(materials); }

    // The block's values override the materials' when drawing; an empty block removes the override.
    void SetPropertyBlock(const MaterialPropertyBlock& properties) { block = properties; }
    void GetPropertyBlock(MaterialPropertyBlock& properties) const { properties = block; }
    [[nodiscard]] bool HasPropertyBlock() const { return !block.isEmpty(); }

    // World-space box around what is drawn; the local box of the mesh for localBounds.
    [[nodiscard]] virtual Bounds localBounds() const = 0;
    [[nodiscard]] Bounds bounds() const;

    // Adds this renderer's draws to a camera's list.
    virtual void Collect(DrawList& list) = 0;

    // Asks the cache for what a frame reads of this renderer's object, transform and materials, to be
    // called a few renderers ahead of drawing it. Touches nothing.
    void PrefetchFrameData() const;

    // Every renderer that exists (enabled or not), in creation order until one is destroyed.
    [[nodiscard]] static const std::vector<Renderer*>& all();

protected:
    Renderer();
    void CopyRendererState(Renderer& copy) const;
    // Memory a subclass reads every frame beyond what the base can find (its filter, the transform's world
    // matrix), for PrefetchFrameData to ask for as well. Only ever prefetched, never read through, so a
    // stale hint costs a wasted fetch and nothing else.
    static constexpr std::size_t FrameDataHints = 4;
    void SetFrameDataHint(std::size_t slot, const void* address) const { hints[slot] = address; }
    // transform(), without the trip through the game object: a renderer's transform never changes.
    [[nodiscard]] Transform& ownTransform() const { return *transformOfOwner; }
    [[nodiscard]] const MaterialPropertyBlock& propertyBlock() const { return block; }
    [[nodiscard]] const detail::MaterialSlots& materialSlots() const { return slots; }

private:
    Material* OwnCopy(size_t slot);

    // What a frame reads of every renderer comes first, next to the owner pointer of the base.
    Transform* transformOfOwner;
    mutable std::array<const void*, FrameDataHints> hints{};
    detail::MaterialSlots slots;
    std::vector<std::unique_ptr<Material>> instances;
    MaterialPropertyBlock block;
    bool enabledFlag = true;
    size_t registryIndex = 0;
};

// An axis-aligned box around `local` moved by `matrix`.
[[nodiscard]] Bounds TransformBounds(const Matrix4x4& matrix, const Bounds& local);

} // namespace Engine
