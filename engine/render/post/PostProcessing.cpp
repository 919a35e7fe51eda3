/*
 * Turns a rendered scene into the final picture: fog, then depth of field, then a glow taken from
 * that result, and last one draw that merges glow, grading, tonemapping and lookup tables into the
 * destination. RunChain hands a pointer to the current picture from step to step, and a skipped
 * effect simply leaves it where it was. Settings come from the VolumeStack, and each pass selects
 * its program with Use before setting inputs on the shared PostContext. Depth effects need the
 * picture LinearizeDepth makes beforehand. Without OpenGL, or when a shader fails to build, Render
 * copies the scene across instead.
 */
#include "engine/render/post/PostProcessing.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/image/Texture2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/render/post/Bloom.h"
#include "engine/render/post/ColorAdjustments.h"
#include "engine/render/post/ColorLookup.h"
#include "engine/render/post/DepthColorLookup.h"
#include "engine/render/post/DepthOfField.h"
#include "engine/render/post/Fog.h"
#include "engine/render/post/Tonemapping.h"
#include "engine/render/post/VolumeStack.h"
#include "engine/render/post/detail/BloomPass.h"
#include "engine/render/post/detail/PostContext.h"

namespace Engine {
namespace {

using detail::PooledTarget;
using detail::PostContext;
using detail::PostPass;

// Texture units of the final pass.
enum Unit { SourceUnit, BloomUnit, DirtUnit, LutUnit, DepthLutUnit, DepthUnit };

// A default-made table serves as "off": SetLookups then binds the black fallback texture and
// passes a slice count of 0 to the shader.
struct LookupTable {
    uint32_t texture = 0;
    int slices = 0; // 0: no usable table
};

// A strip table is slices*slices wide and slices high. Anything else is reported once per texture.
LookupTable ResolveLookup(Object* texture) {
    if (texture == nullptr) {
        return {};
    }
    int width = 0;
    int height = 0;
    // The object may be a CPU image or a GPU texture. Any other type leaves both sizes at 0 and is
    // turned down by the shape test below.
    if (const auto* cpu = dynamic_cast<const Texture2D*>(texture)) {
        width = cpu->width();
        height = cpu->height();
    } else if (const auto* gpu = dynamic_cast<const Texture*>(texture)) {
        width = gpu->width();
        height = gpu->height();
    }
    // A height of 16 needs a width of 256, and 32 needs 1024. The lower limit also rejects 0x0 and
    // 1x1, which would satisfy the square rule but hold no range to look up.
    if (height < 2 || width != height * height) {
        static std::unordered_set<int> reported;
        // The set outlives the call, and insert reports true only for an id it has not seen, so a
        // bad texture does not log on every frame.
        if (reported.insert(texture->GetInstanceID()).second) {
            Debug::LogWarning("colour lookup texture '" + texture->name() + "' is " + std::to_string(width) + "x" +
                                  std::to_string(height) + "; a strip of N*N x N pixels is needed, so it is ignored",
                              texture);
        }
        return {};
    }
    return {TextureCache::Resolve(texture), height};
}

void BindDepth(PostContext& context, RenderTexture& depth, const PostCamera& camera) {
    context.SetTexture("uDepth", DepthUnit, depth.GpuTexture());
    context.SetVector("uNearFar", camera.nearClip, camera.farClip);
}

PooledTarget RenderFog(PostContext& context, const Fog& fog, RenderTexture& source, RenderTexture& depth,
                       const PostCamera& camera) {
    PooledTarget out(source.width(), source.height());
    context.Use(PostPass::Fog);
    context.SetTexture("uSource", SourceUnit, source.GpuTexture());
    BindDepth(context, depth, camera);
    // The product applies the view first and the projection second, so its inverse leads from clip
    // space back to world space, where the fog height is measured.
    context.SetMatrix("uInverseViewProjection", (camera.projection * camera.view).inverse());
    // The scale turns the default density of 10 into 0.01, the 1% loss per world unit that Fog
    // documents. Fade is flipped into a strength: 0.25 becomes 0.75.
    context.SetVector("uFogParams", fog.density.value() * 0.001f, fog.height.value(), 1.0f - fog.fade.value(), 0.0f, 3);
    const Color color = fog.color.value();
    context.SetVector("uFogColor", color.r, color.g, color.b, 0.0f, 3);
    context.Draw(out.get());
    return out;
}

PooledTarget RenderDepthOfField(PostContext& context, const DepthOfField& dof, RenderTexture& source,
                                RenderTexture& depth, const PostCamera& camera) {
    PooledTarget out(source.width(), source.height());
    context.Use(PostPass::DepthOfField);
    context.SetTexture("uSource", SourceUnit, source.GpuTexture());
    BindDepth(context, depth, camera);
    const auto height = static_cast<float>(source.height());
    context.SetVector("uTexel", 1.0f / static_cast<float>(source.width()), 1.0f / height);
    // The blur limit grows with the picture so that it looks alike at different resolutions: 1080
    // rows give 12, and below 180 rows the floor of 2 applies.
    context.SetFloat("uMaxRadius", std::max(2.0f, height / 90.0f));
    // RunChain calls this only for an active component, so the mode is not Off here and the other
    // branch stands for Bokeh.
    if (dof.mode.value() == DepthOfFieldMode::Gaussian) {
        context.SetInt("uMode", 1);
        context.SetVector("uDofParams", dof.gaussianStart.value(), dof.gaussianEnd.value(), 0.0f, 0.0f, 4);
    } else {
        // Thin lens on a 24 mm sensor: blur disc (mm) = f^2 / (N (F - f)) * |d - F| / d.
        const float focalLength = dof.focalLength.value();
        // Focal length is in millimetres, so the focus distance is converted as well, with one
        // world unit taken as a metre: 10 becomes 10000.
        const float focus = dof.focusDistance.value() * 1000.0f;
        // The defaults give 2500 / (5.6 * 9950), about 0.045 mm. Focus may be as near as 100 mm
        // while the focal length reaches 300 mm, so the floor keeps the divisor positive.
        const float lens = focalLength * focalLength / (dof.aperture.value() * std::max(focus - focalLength, 1e-3f));
        context.SetInt("uMode", 2);
        context.SetVector("uDofParams", focus, lens, 0.0f, 0.0f, 4);
        // Converts the disc from sensor millimetres to pixels: 1080 rows give 45 per mm, so the
        // 0.045 mm of the defaults is about 2 pixels.
        context.SetFloat("uPixelsPerMm", height / 24.0f);
    }
    context.Draw(out.get());
    return out;
}

// There is no on/off switch for grading; the defaults map to neutral values instead. Exposure 0
// gives a factor of 1, as do contrast and saturation 0, while contrast 50 gives 1.5 and -100 gives
// 0. Hue becomes a fraction of a full turn, so 90 degrees is 0.25.
void SetGrading(PostContext& context, const VolumeStack& stack) {
    const auto& adjust = stack.Get<ColorAdjustments>();
    const Color filter = adjust.colorFilter.value();
    context.SetFloat("uExposure", std::exp2(adjust.postExposure.value()));
    context.SetVector("uColorFilter", filter.r, filter.g, filter.b, 0.0f, 3);
    context.SetFloat("uContrast", 1.0f + adjust.contrast.value() / 100.0f);
    context.SetFloat("uHueShift", adjust.hueShift.value() / 360.0f);
    context.SetFloat("uSaturation", 1.0f + adjust.saturation.value() / 100.0f);
    // The enumerator's number goes to the shader unchanged, so renumbering the modes means
    // changing the shader too.
    context.SetInt("uTonemap", static_cast<int>(stack.Get<Tonemapping>().mode.value()));
}

// A null glow means bloom is off. The samplers still get the black texture, so none is left with
// whatever an earlier pass had bound.
void SetBloom(PostContext& context, const Bloom& bloom, RenderTexture* glow) {
    const uint32_t black = TextureCache::Fallback(DefaultTexture::Black);
    context.SetInt("uBloomOn", glow != nullptr ? 1 : 0);
    context.SetTexture("uBloom", BloomUnit, glow != nullptr ? glow->GpuTexture() : black);
    const uint32_t dirt = TextureCache::Resolve(bloom.dirtTexture.value().get());
    context.SetTexture("uDirt", DirtUnit, dirt != 0 ? dirt : black);
    // A dirt texture that resolves to 0 also forces the intensity to 0, whatever the component
    // says.
    context.SetFloat("uDirtIntensity", dirt != 0 ? bloom.dirtIntensity.value() : 0.0f);
    const Color tint = bloom.tint.value();
    const float intensity = bloom.intensity.value();
    // Tint and intensity travel as one colour: tint (1, 0.5, 0) at intensity 2 arrives as (2, 1,
    // 0).
    context.SetVector("uBloomTint", tint.r * intensity, tint.g * intensity, tint.b * intensity, 0.0f, 3);
}

void SetLookups(PostContext& context, const VolumeStack& stack, RenderTexture* depth, const PostCamera& camera) {
    const uint32_t black = TextureCache::Fallback(DefaultTexture::Black);
    const auto& lookup = stack.Get<ColorLookup>();
    // Inactive lookups skip ResolveLookup, so a badly shaped texture is not reported while its
    // contribution is 0.
    const LookupTable table = lookup.IsActive() ? ResolveLookup(lookup.texture.value().get()) : LookupTable{};
    context.SetTexture("uLut", LutUnit, table.slices > 0 ? table.texture : black);
    context.SetVector("uLutParams", lookup.contribution.value(), static_cast<float>(table.slices));

    const auto& faded = stack.Get<DepthColorLookup>();
    // Without depth the distance fade cannot be worked out, so the table stays empty and its slice
    // count of 0 goes along with the black depth texture bound below.
    const LookupTable far =
        faded.IsActive() && depth != nullptr ? ResolveLookup(faded.texture.value().get()) : LookupTable{};
    context.SetTexture("uDepthLut", DepthLutUnit, far.slices > 0 ? far.texture : black);
    context.SetVector("uDepthLutParams", faded.intensity.value(), faded.endDistance.value(),
                      static_cast<float>(far.slices), 0.0f, 3);
    if (depth != nullptr) {
        BindDepth(context, *depth, camera);
    } else {
        context.SetTexture("uDepth", DepthUnit, black);
        context.SetVector("uNearFar", camera.nearClip, camera.farClip);
    }
}

// The inputs cover the whole destination; the viewport picks the same part of both.
void RenderFinal(PostContext& context, const VolumeStack& stack, RenderTexture& source, RenderTexture* glow,
                 RenderTexture* depth, const PostTarget& destination, const PostCamera& camera) {
    context.Use(PostPass::Final);
    context.SetTexture("uSource", SourceUnit, source.GpuTexture());
    SetBloom(context, stack.Get<Bloom>(), glow);
    SetGrading(context, stack);
    SetLookups(context, stack, depth, camera);
    int x = camera.viewportX;
    int y = camera.viewportY;
    int width = camera.viewportWidth;
    int height = camera.viewportHeight;
    // A camera without a usable viewport draws over the whole destination.
    if (width <= 0 || height <= 0) {
        x = 0;
        y = 0;
        width = destination.width;
        height = destination.height;
    }
    const auto w = static_cast<float>(std::max(1, destination.width));
    const auto h = static_cast<float>(std::max(1, destination.height));
    // The viewport as fractions of the destination: the right half of 1920x1080 gives (0.5, 0,
    // 0.5, 1). Sizes are raised to at least 1 above so that the divisions stay defined.
    context.SetVector("uSourceRect", static_cast<float>(x) / w, static_cast<float>(y) / h,
                      static_cast<float>(width) / w, static_cast<float>(height) / h, 4);
    context.Draw(destination.target, x, y, width, height);
}

void RunChain(PostContext& context, const VolumeStack& stack, RenderTexture& sceneColor, RenderTexture* sceneDepth,
              const PostTarget& destination, const PostCamera& camera) {
    RenderTexture* current = &sceneColor;
    // Declared outside the if block because current may point at its texture until RenderFinal has
    // run; the same holds for focused.
    PooledTarget fogged;
    const auto& fog = stack.Get<Fog>();
    // Zero density or full fade would leave the picture unchanged, so the extra draw is saved.
    if (sceneDepth != nullptr && stack.IsPresent<Fog>() && fog.density.value() > 0.0f && fog.fade.value() < 1.0f) {
        fogged = RenderFog(context, fog, *current, *sceneDepth, camera);
        current = fogged.get();
    }
    PooledTarget focused;
    if (const auto& dof = stack.Get<DepthOfField>(); sceneDepth != nullptr && dof.IsActive()) {
        // Reads the fogged picture when there is one, so fog is blurred together with the scene
        // behind it.
        focused = RenderDepthOfField(context, dof, *current, *sceneDepth, camera);
        current = focused.get();
    }
    PooledTarget glow;
    if (const auto& bloom = stack.Get<Bloom>(); bloom.IsActive()) {
        // Bloom does not replace current: the glow stays a separate picture that RenderFinal adds,
        // and it is null when bloom is off.
        glow = detail::RenderBloom(context, bloom, *current);
    }
    RenderFinal(context, stack, *current, glow.get(), sceneDepth, destination, camera);
}

} // namespace

// Returns a temporary that is handed over to the caller, or null when no linear depth can be made.
// Passing that null on to Render is fine: fog, depth of field and the depth lookup are then left
// out.
RenderTexture* PostProcessing::LinearizeDepth(RenderTexture& scene, const PostCamera& camera) {
    RenderDevice* device = RenderDevice::current();
    if (device == nullptr || device->backend() != RenderBackend::OpenGL) {
        return nullptr;
    }
    const uint32_t rawDepth = device->DepthTexture(scene.GpuTarget());
    PostContext* context = PostContext::ForCurrentDevice();
    // Checked before GetTemporary, so the early return leaves no temporary behind.
    if (rawDepth == 0 || context == nullptr) {
        return nullptr;
    }
    RenderTexture* depth =
        RenderTexture::GetTemporary(scene.width(), scene.height(), 0, RenderTextureFormat::DefaultHDR);
    // The bottom right element is 1 in an orthographic projection and 0 in a perspective one. Both
    // are constants of the matrix form, so an exact comparison works.
    const bool orthographic = camera.projection.m33 == 1.0f;
    context->Use(PostPass::LinearDepth);
    context->SetTexture("uRawDepth", 0, rawDepth);
    context->SetVector("uClip", camera.nearClip, camera.farClip, orthographic ? 1.0f : 0.0f, 0.0f, 3);
    context->Draw(depth);
    return depth;
}

void PostProcessing::Render(const VolumeStack& stack, RenderTexture& sceneColor, RenderTexture* sceneDepth,
                            RenderTexture* destination, const PostCamera& camera) {
    // The null test matters: a null destination means the back buffer and would otherwise equal a
    // missing sceneDepth.
    if (destination == &sceneColor || (destination != nullptr && destination == sceneDepth)) {
        throw ArgumentException("PostProcessing::Render: the destination must differ from the scene colour and "
                                "depth textures it reads; render the camera into a temporary target first");
    }
    RenderDevice* device = RenderDevice::current();
    if (device == nullptr) {
        return;
    }
    if (destination == nullptr) {
        Render(stack, sceneColor, sceneDepth, {0, device->backBufferWidth(), device->backBufferHeight()}, camera);
    } else {
        Render(stack, sceneColor, sceneDepth, {destination->GpuTarget(), destination->width(), destination->height()},
               camera);
    }
}

void PostProcessing::Render(const VolumeStack& stack, RenderTexture& sceneColor, RenderTexture* sceneDepth,
                            const PostTarget& destination, const PostCamera& camera) {
    RenderDevice* device = RenderDevice::current();
    if (device == nullptr) {
        return;
    }
    // Repeats the check on GPU handles, since this overload can be called without going through
    // the other one. Target 0 is exempt because it stands for the back buffer.
    if (destination.target != 0 && (destination.target == sceneColor.GpuTarget() ||
                                    (sceneDepth != nullptr && destination.target == sceneDepth->GpuTarget()))) {
        throw ArgumentException("PostProcessing::Render: the destination must differ from the scene colour and "
                                "depth textures it reads; render the camera into a temporary target first");
    }
    if (device->backend() != RenderBackend::OpenGL) {
        device->Blit(sceneColor.GpuTarget(), destination.target);
        return;
    }
    PostContext* context = PostContext::ForCurrentDevice();
    if (context == nullptr) {
        return;
    }
    try {
        RunChain(*context, stack, sceneColor, sceneDepth, destination, camera);
    } catch (const ShaderCompileException& error) {
        // A driver that cannot build a pass would fail every frame: say so once, then show the scene as is.
        static uint64_t reportedGeneration = 0;
        // One remembered value covers all passes, so a second failing shader under the same device
        // generation is not logged, while a new generation reports again.
        if (reportedGeneration != device->generation()) {
            reportedGeneration = device->generation();
            Debug::LogException(error);
        }
        // Unwinding has already destroyed the chain's pooled targets by now; the copy needs only
        // the untouched scene colour.
        device->Blit(sceneColor.GpuTarget(), destination.target);
    }
}

} // namespace Engine
