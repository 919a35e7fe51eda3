/*
 * Cuts out the bright parts at half size, blurs them into ever smaller levels, then walks back up,
 * mixing each level into the next larger one. Each stage selects its program before setting
 * uniforms, since those go to the program in use. The levels are pooled targets, and the returned
 * one has the size of the first.
 */
#include "engine/render/post/detail/BloomPass.h"

#include <algorithm>
#include <array>

#include "engine/render/post/Bloom.h"
#include "engine/render/post/detail/PostContext.h"

namespace Engine::detail {
namespace {

constexpr int MaxLevels = 8;

void SetTexel(PostContext& context, const RenderTexture& source) {
    context.SetVector("uTexel", 1.0f / static_cast<float>(source.width()), 1.0f / static_cast<float>(source.height()));
}

} // namespace

PooledTarget RenderBloom(PostContext& context, const Bloom& settings, RenderTexture& source) {
    std::array<PooledTarget, MaxLevels> down;
    int width = std::max(1, source.width() / 2);
    int height = std::max(1, source.height() / 2);
    int levels = 0;
    while (levels < MaxLevels) {
        down[static_cast<size_t>(levels++)] = PooledTarget(width, height);
        // A 64x64 source gives 32, 16, 8, 4 and 2, then stops at five levels. Halving needs a
        // shorter side of at least 4, so no size reaches 0.
        if (std::min(width, height) < 4) {
            break;
        }
        width /= 2;
        height /= 2;
    }

    const float threshold = settings.threshold.value();
    context.Use(PostPass::BloomPrefilter);
    SetTexel(context, source);
    context.SetVector("uThreshold", threshold, std::max(threshold * 0.5f, 1e-4f), settings.clamp.value(), 0.0f, 3);
    context.SetTexture("uSource", 0, source.GpuTexture());
    context.Draw(down[0].get());

    context.Use(settings.highQualityFiltering.value() ? PostPass::BloomDownHq : PostPass::BloomDown);
    for (int i = 1; i < levels; ++i) {
        RenderTexture& from = *down[static_cast<size_t>(i - 1)].get();
        SetTexel(context, from);
        context.SetTexture("uSource", 0, from.GpuTexture());
        context.Draw(down[static_cast<size_t>(i)].get());
    }

    // Each level mixes its own blur with the upsampled wider ones: scatter 0 keeps the tightest level,
    // 1 only the widest.
    context.Use(PostPass::BloomUp);
    context.SetFloat("uScatter", settings.scatter.value());
    // With a single level the loop below is skipped and the prefiltered copy is the result.
    PooledTarget combined = std::move(down[static_cast<size_t>(levels - 1)]);
    for (int i = levels - 2; i >= 0; --i) {
        RenderTexture& current = *down[static_cast<size_t>(i)].get();
        // A separate target is needed because this draw still reads combined, which is released
        // only at the assignment below.
        PooledTarget up(current.width(), current.height());
        SetTexel(context, *combined.get());
        context.SetTexture("uSource", 0, combined.get()->GpuTexture());
        context.SetTexture("uCurrent", 1, current.GpuTexture());
        context.Draw(up.get());
        combined = std::move(up);
    }
    return combined;
}

} // namespace Engine::detail
