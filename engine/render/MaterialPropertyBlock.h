#pragma once

#include <string_view>

#include "engine/image/Texture2D.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/PropertyStore.h"

namespace Engine {

// Per-renderer overrides of material properties, applied at draw time without copying the material
// (so renderers sharing a material keep sharing it). A renderer keeps its own copy of the block.
class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetFloat(int id, float value) { store.Set(id, {value, 0, 0, 0}); }
    void SetColor(std::string_view name, Color value) { SetColor(Shader::PropertyToID(name), value); }
    void SetColor(int id, Color value) { store.Set(id, {value.r, value.g, value.b, value.a}); }
    // Clear (0, 0, 0, 0) when the block does not hold the colour.
    [[nodiscard]] Color GetColor(int id) const {
        const detail::StoredProperty* p = store.Find(id);
        return p != nullptr && !p->isTexture ? Color(p->value[0], p->value[1], p->value[2], p->value[3]) : Color::clear;
    }
    void SetVector(std::string_view name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
    void SetVector(int id, Vector4 value) { store.Set(id, {value.x, value.y, value.z, value.w}); }
    void SetTexture(std::string_view name, Texture2D* texture) { SetTexture(Shader::PropertyToID(name), texture); }
    void SetTexture(int id, Texture2D* texture) { store.SetTexture(id, texture); }
    void SetTexture(std::string_view name, Texture* texture) { SetTexture(Shader::PropertyToID(name), texture); }
    void SetTexture(int id, Texture* texture) { store.SetTexture(id, texture); }
    // 0 when the block does not hold the float.
    [[nodiscard]] float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    [[nodiscard]] float GetFloat(int id) const {
        const detail::StoredProperty* p = store.Find(id);
        return p != nullptr && !p->isTexture ? p->value[0] : 0.0f;
    }
    [[nodiscard]] bool HasProperty(int id) const { return store.Find(id) != nullptr; }
    void Clear() { store.Clear(); }
    [[nodiscard]] bool isEmpty() const { return store.empty(); }

    [[nodiscard]] const detail::PropertyStore& values() const { return store; }
    detail::PropertyStore& mutableValues() { return store; }

private:
    detail::PropertyStore store;
};

} // namespace Engine
