/*
 * Feeds a draw's property values to the device: each shader property is resolved from the block or
 * the material, and textures go through TextureCache to become GPU handles. The shader's
 * properties and ids and the variant's locations and texture units are parallel arrays, read with
 * the same index.
 */
#include "engine/render/detail/MaterialBinding.h"

#include "engine/render/Material.h"
#include "engine/render/TextureCache.h"

namespace Engine::detail {

// Material values, then the block's overrides (when given), for every property the variant uses.
void BindMaterialProperties(RenderDevice& device, const Shader& shader, const ShaderVariant& v, const Material& material,
                   const detail::PropertyStore* block) {
    const auto& properties = shader.properties();
    const auto& ids = shader.propertyIds();
    for (size_t i = 0; i < properties.size(); ++i) {
        const int location = v.locations[i];
        // A negative location means the variant has no such uniform.
        if (location < 0) {
            continue;
        }
        const detail::StoredProperty* over = block != nullptr ? block->Find(ids[i]) : nullptr;
        if (properties[i].type == ShaderPropertyType::Texture) {
            // An override counts only if its kind matches the declared type; otherwise the
            // material's value is used.
            Object* texture = over != nullptr && over->isTexture ? over->texture.get() : material.GetTexture(ids[i]);
            uint32_t gpu = TextureCache::Resolve(texture);
            if (gpu == 0) {
                gpu = TextureCache::Fallback(properties[i].defaultTexture);
            }
            device.BindTexture(v.textureUnits[i], gpu);
            continue;
        }
        const std::array<float, 4> value =
            over != nullptr && !over->isTexture ? over->value : material.RawValue(ids[i]);
        // Values are held as four floats, but a Float property sends just the first.
        device.SetUniformFloats(location, properties[i].type == ShaderPropertyType::Float ? 1 : 4, 1, value.data());
    }
}

} // namespace Engine::detail
