#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/PropertyStore.h"

namespace Engine {

// A shader with property values and enabled keywords. Any property may be set by name or id; those
// the shader does not declare are kept (a later shader may use them) and ignored when drawing.
// Getters fall back to the shader's default, then to zero.
class Material final : public Object {
public:
    // Throws ArgumentNullException for a null shader.
    explicit Material(Shader* shader);
    // A copy with the same shader, values, keywords and render queue, named like the source.
    Material(const Material& source);
    Material& operator=(const Material&) = delete;
    ~Material() override;

    [[nodiscard]] Shader* shader() const { return shaderRef.get(); }
    void SetShader(Shader* shader);

    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetFloat(int id, float value);
    [[nodiscard]] float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    [[nodiscard]] float GetFloat(int id) const;
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    [[nodiscard]] int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }

    void SetColor(std::string_view name, Color value) { SetColor(Shader::PropertyToID(name), value); }
    void SetColor(int id, Color value) { SetRawValue(id, {value.r, value.g, value.b, value.a}); }
    [[nodiscard]] Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    [[nodiscard]] Color GetColor(int id) const {
        const auto v = RawValue(id);
        return {v[0], v[1], v[2], v[3]};
    }
    void SetVector(std::string_view name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
    void SetVector(int id, Vector4 value) { SetRawValue(id, {value.x, value.y, value.z, value.w}); }
    [[nodiscard]] Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    [[nodiscard]] Vector4 GetVector(int id) const {
        const auto v = RawValue(id);
        return {v[0], v[1], v[2], v[3]};
    }
    // The "_Color" property.
    [[nodiscard]] Color color() const;
    void SetColor(Color value);

    // A CPU texture (uploaded at each Apply) or a render texture; null unsets the property.
    void SetTexture(std::string_view name, Texture2D* texture) { SetTexture(Shader::PropertyToID(name), texture); }
    void SetTexture(int id, Texture2D* texture) { store.SetTexture(id, texture); }
    void SetTexture(std::string_view name, Texture* texture) { SetTexture(Shader::PropertyToID(name), texture); }
    void SetTexture(int id, Texture* texture) { store.SetTexture(id, texture); }
    // The Texture2D or Texture set, null when none was set or it was destroyed.
    [[nodiscard]] Object* GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
    [[nodiscard]] Object* GetTexture(int id) const;
    [[nodiscard]] Object* mainTexture() const;
    void SetMainTexture(Texture2D* texture) { SetTexture("_MainTex", texture); }
    void SetMainTexture(Texture* texture) { SetTexture("_MainTex", texture); }

    // True when the shader declares the property.
    [[nodiscard]] bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
    [[nodiscard]] bool HasProperty(int id) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    [[nodiscard]] bool IsKeywordEnabled(std::string_view keyword) const;
    [[nodiscard]] std::vector<std::string> shaderKeywords() const;

    // The shader's queue unless set; -1 goes back to the shader's.
    [[nodiscard]] int renderQueue() const {
        if (queueOverride >= 0) {
            return queueOverride;
        }
        const Shader* s = shader();
        return s != nullptr ? s->renderQueue() : 2000;
    }
    void SetRenderQueue(int queue) { queueOverride = queue; }

    // Copies the values and keywords of another material (the shader stays).
    void CopyPropertiesFromMaterial(const Material& source);

    // For the renderer.
    [[nodiscard]] const detail::PropertyStore& values() const { return store; }
    [[nodiscard]] uint32_t keywordMask() const;
    // The raw 4-float value of a property: stored, else the shader default, else zeros.
    [[nodiscard]] std::array<float, 4> RawValue(int id) const;
    void SetRawValue(int id, std::array<float, 4> value);

private:
    Ref<Shader> shaderRef;
    detail::PropertyStore store;
    std::vector<int> keywords; // sorted ids
    int queueOverride = -1;
    mutable uint32_t cachedMask = 0;
    mutable bool maskDirty = true;
};

} // namespace Engine
