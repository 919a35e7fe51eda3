#include "engine/render/post/PostProcessing.h"

#include <algorithm>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/image/Texture2D.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/detail/MaterialBinding.h"
#include "engine/render/post/Overrides.h"
#include "engine/render/post/VolumeStack.h"

namespace Engine {

namespace {

enum class Pass { Prefilter, Blur, Uber };

Material& PassMaterial(Pass pass) {
    static std::unique_ptr<Material> materials[3];
    static const char* const shaders[3] = {"Hidden/Post/Prefilter", "Hidden/Post/Blur", "Hidden/Post/Uber"};
    std::unique_ptr<Material>& slot = materials[static_cast<int>(pass)];
    if (!slot) {
        slot = std::make_unique<Material>(Shader::Find(shaders[static_cast<int>(pass)]));
    }
    return *slot;
}

// Blurred light above the threshold, at half resolution; the caller releases the texture.
RenderTexture* BloomTexture(RenderTexture& source, const Bloom& bloom) {
    const int w = std::max(1, source.width() / 2);
    const int h = std::max(1, source.height() / 2);
    RenderTexture* bright = RenderTexture::GetTemporary(w, h, 0, RenderTextureFormat::DefaultHDR);
    RenderTexture* scratch = RenderTexture::GetTemporary(w, h, 0, RenderTextureFormat::DefaultHDR);
    Material& prefilter = PassMaterial(Pass::Prefilter);
    prefilter.SetFloat("_Threshold", bloom.threshold.value());
    PostProcessing::Blit(&source, bright->GpuTarget(), w, h, prefilter);
    Material& blur = PassMaterial(Pass::Blur);
    // Wider taps for more scatter: the glow reaches further from bright pixels.
    const float spread = 1.0f + bloom.scatter.value();
    for (int pass = 0; pass < 2; ++pass) {
        const float step = spread * static_cast<float>(pass + 1);
        blur.SetVector("_Direction", Vector4(step, 0, 0, 0));
        PostProcessing::Blit(bright, scratch->GpuTarget(), w, h, blur);
        blur.SetVector("_Direction", Vector4(0, step, 0, 0));
        PostProcessing::Blit(scratch, bright->GpuTarget(), w, h, blur);
    }
    RenderTexture::ReleaseTemporary(scratch);
    return bright;
}

// The lookup strip's slice size, or 0 (with a warning) for a texture that is not size² × size.
float LookupSize(Object* texture) {
    auto* lut = dynamic_cast<Texture2D*>(texture);
    if (lut == nullptr) {
        return 0.0f;
    }
    if (lut->width() != lut->height() * lut->height()) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            Debug::LogWarning("ColorLookup: the texture must be size² wide and size high; it is ignored", lut);
        }
        return 0.0f;
    }
    return static_cast<float>(lut->height());
}

} // namespace

bool PostProcessing::IsActive(VolumeStack& stack) {
    const ColorAdjustments& adjust = stack.Get<ColorAdjustments>();
    const ColorLookup& lookup = stack.Get<ColorLookup>();
    return stack.Get<Bloom>().intensity.value() > 0.0f || adjust.postExposure.value() != 0.0f ||
           adjust.contrast.value() != 0.0f || adjust.saturation.value() != 0.0f ||
           adjust.colorFilter.value() != Color::white ||
           (lookup.contribution.value() > 0.0f && lookup.texture.value().get() != nullptr) ||
           stack.Get<Tonemapping>().mode.value() != TonemappingMode::None;
}

void PostProcessing::Render(RenderTexture& source, uint32_t destination, int width, int height, VolumeStack& stack) {
    const Bloom& bloom = stack.Get<Bloom>();
    const ColorAdjustments& adjust = stack.Get<ColorAdjustments>();
    const ColorLookup& lookup = stack.Get<ColorLookup>();
    Material& uber = PassMaterial(Pass::Uber);
    RenderTexture* glow = bloom.intensity.value() > 0.0f ? BloomTexture(source, bloom) : nullptr;
    uber.SetTexture("_BloomTex", glow);
    uber.SetFloat("_BloomIntensity", glow != nullptr ? bloom.intensity.value() : 0.0f);
    uber.SetColor("_BloomTint", bloom.tint.value());
    uber.SetTexture("_DirtTex", dynamic_cast<Texture2D*>(bloom.dirtTexture.value().get()));
    uber.SetFloat("_DirtIntensity", bloom.dirtIntensity.value());
    uber.SetFloat("_Exposure", adjust.postExposure.value());
    uber.SetColor("_ColorFilter", adjust.colorFilter.value());
    uber.SetFloat("_Contrast", adjust.contrast.value());
    uber.SetFloat("_Saturation", adjust.saturation.value());
    const float lutSize = LookupSize(lookup.texture.value().get());
    uber.SetTexture("_LutTex", lutSize > 0.0f ? dynamic_cast<Texture2D*>(lookup.texture.value().get()) : nullptr);
    uber.SetFloat("_LutSize", lutSize);
    uber.SetFloat("_LutContribution", lutSize > 0.0f ? lookup.contribution.value() : 0.0f);
    uber.SetFloat("_Tonemap", static_cast<float>(stack.Get<Tonemapping>().mode.value()));
    Blit(&source, destination, width, height, uber);
    RenderTexture::ReleaseTemporary(glow);
}

void PostProcessing::Blit(RenderTexture* source, uint32_t destination, int width, int height, Material& material) {
    RenderDevice* device = RenderDevice::current();
    Shader* shader = material.shader();
    const ShaderVariant* variant = shader != nullptr ? shader->Variant(material.keywordMask()) : nullptr;
    if (device == nullptr || variant == nullptr) {
        return;
    }
    material.SetTexture("_MainTex", source);
    device->BindRenderTarget(destination);
    device->SetViewport(0, 0, width, height);
    device->UseProgram(variant->program);
    device->SetState(shader->state());
    detail::BindMaterialProperties(*device, *shader, *variant, material, nullptr);
    const Mesh* quad = Primitives::Shared(PrimitiveType::Quad);
    GpuInstance instance{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 1, 1, 1}};
    device->DrawMesh(quad->GpuMesh(), 0, static_cast<uint32_t>(quad->GetSubMesh(0).indexCount), {&instance, 1});
}

} // namespace Engine
