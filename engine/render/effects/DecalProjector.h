#pragma once

#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace Engine {

class Material;

// Projects its material's "_MainTex" (tinted by "_Color") along its local +z onto the ground plane
// (world y = 0) wherever that plane passes through its box. The box has `size` (width, height,
// projection depth) and is centred on `pivot` in local space. It is drawn as the box's front faces with
// the "Decal" shader (a material with another shader draws the box itself), depth-tested, so what
// stands in front of the box hides the decal; anything inside the box above the ground is painted over,
// and a camera inside the box sees no decal.
//
// `material` is the material as assigned, shared like a MeshRenderer's sharedMaterial: give the
// projector its own copy (`SetMaterial(new copy)`) before changing it alone.
class DecalProjector final : public Renderer {
public:
    // Everything a clone copies besides the renderer's materials.
    struct Settings {
        Vector3 size = Vector3::one;
        Vector3 pivot = Vector3(0.0f, 0.0f, 0.5f);
    };

    [[nodiscard]] Material* material() const { return sharedMaterial(); }
    void SetMaterial(Material* value) { SetSharedMaterial(value); }
    [[nodiscard]] Vector3 size() const { return settings.size; }
    void SetSize(Vector3 value) { settings.size = value; }
    [[nodiscard]] Vector3 pivot() const { return settings.pivot; }
    void SetPivot(Vector3 value) { settings.pivot = value; }

    // Local space of the box (unit cube around the origin) to world space.
    [[nodiscard]] Matrix4x4 boxToWorldMatrix() const;

    [[nodiscard]] Bounds localBounds() const override;
    void Collect(DrawList& list) override;
    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    Settings settings;
};

} // namespace Engine
