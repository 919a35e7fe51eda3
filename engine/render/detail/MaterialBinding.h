#pragma once

#include "engine/render/RenderDevice.h"
#include "engine/render/Shader.h"
#include "engine/render/detail/PropertyStore.h"

namespace Engine {
class Material;
} // namespace Engine

namespace Engine::detail {

// Sets every property the variant uses: the block's value when it has one, else the material's (or
// the shader default); textures fall back to the property's default texture.
void BindMaterialProperties(RenderDevice& device, const Shader& shader, const ShaderVariant& variant,
                            const Material& material, const PropertyStore* block);

} // namespace Engine::detail
