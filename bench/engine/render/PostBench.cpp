/*
 * Measures two sides of post-processing: the passes rendered on an OpenGL device, and the blending
 * of volumes into a stack on the CPU. RunChain serves both GPU benchmarks and blends its stack
 * once before the loop, so the timings there cover rendering only. The volume benchmark does the
 * opposite: it repeats the blend and never renders.
 */
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/image/Texture2D.h"
#include "engine/platform/Window.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/post/Bloom.h"
#include "engine/render/post/ColorAdjustments.h"
#include "engine/render/post/ColorLookup.h"
#include "engine/render/post/DepthColorLookup.h"
#include "engine/render/post/DepthOfField.h"
#include "engine/render/post/Fog.h"
#include "engine/render/post/PostProcessing.h"
#include "engine/render/post/Tonemapping.h"
#include "engine/render/post/Volume.h"
#include "engine/render/post/VolumeManager.h"
#include "engine/render/post/VolumeStack.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace Engine {
namespace {

constexpr int Width = 1280;
constexpr int Height = 720;

// Builds a lookup table that maps each colour to itself, laid out as n slices of n by n side by
// side: red runs along x inside a slice, green along y, and blue picks the slice. With n = 32 the
// texture is 1024 by 32, and r = 31, g = 0, b = 2 lands at x = 95 with the colour (1, 0, 2/31).
std::unique_ptr<Texture2D> IdentityStrip(int n) {
    auto lut = std::make_unique<Texture2D>(n * n, n, TextureFormat::RGBA32, false);
    // Kept as a float so the divisions below are not integer divisions, which would give 0 for
    // every index under n - 1.
    const auto step = static_cast<float>(n - 1);
    for (int b = 0; b < n; ++b) {
        for (int g = 0; g < n; ++g) {
            for (int r = 0; r < n; ++r) {
                lut->SetPixel(b * n + r, g, PixelColor{r / step, g / step, b / step, 1.0f});
            }
        }
    }
    lut->Apply();
    return lut;
}

// One volume switching every pass on, the way a look with the player's settings would.
void FillProfile(VolumeProfile& profile, Texture2D& lut, Texture2D& dirt, bool everything) {
    auto* bloom = profile.Add<Bloom>();
    bloom->intensity.Override(1.0f);
    bloom->threshold.Override(0.8f);
    bloom->highQualityFiltering.Override(true);
    // The profile is given the address of the caller's texture, so dirt and lut have to outlive
    // any rendering that uses the profile.
    bloom->dirtTexture.Override(&dirt);
    bloom->dirtIntensity.Override(2.0f);
    if (!everything) {
        return;
    }
    profile.Add<ColorAdjustments>(true)->postExposure.Override(0.5f);
    profile.Add<Tonemapping>()->mode.Override(TonemappingMode::ACES);
    profile.Add<ColorLookup>()->texture.Override(&lut);
    auto* faded = profile.Add<DepthColorLookup>();
    faded->texture.Override(&lut);
    faded->intensity.Override(0.5f);
    profile.Add<Fog>();
    auto* dof = profile.Add<DepthOfField>();
    dof->mode.Override(DepthOfFieldMode::Bokeh);
    dof->focusDistance.Override(30.0f);
}

// GPU time of the chain on the real GL device (llvmpipe on machines without a GPU); a one-pixel
// readback each iteration waits for the work to finish.
void RunChain(benchmark::State& state, bool everything) {
    WindowOptions options;
    options.width = Width;
    options.height = Height;
    options.hidden = true;
    options.vsync = false;
    // The window comes before the device, so on return the device is destroyed first, while the
    // window still exists.
    auto window = Window::Create(options);
    auto device = RenderDevice::Boot(RenderBackend::OpenGL);
    Lifecycle::ResetAll();
    {
        // The inner scope ends the life of the textures and render targets while the device is
        // still there.
        auto lut = IdentityStrip(32);
        Texture2D dirt(256, 256, TextureFormat::RGBA32, false);
        dirt.Apply();
        auto* volume = GameObject::Create("post")->AddComponent<Volume>();
        FillProfile(*volume->profile(), *lut, dirt, everything);
        VolumeStack stack;
        VolumeManager::Update(stack);

        RenderTexture scene(Width, Height, 0, RenderTextureFormat::DefaultHDR);
        RenderTexture depth(Width, Height, 0, RenderTextureFormat::DefaultHDR);
        RenderTexture::SetActive(&scene);
        // All three colour channels are above the bloom threshold of 0.8, so the whole image feeds
        // the bloom. Values above 1 are why the target has an HDR format.
        const float grey[4] = {1.5f, 1.2f, 0.9f, 1.0f};
        Graphics::Clear(true, false, grey);
        RenderTexture::SetActive(&depth);
        // The depth input is a colour target whose first channel holds 50 everywhere, away from
        // the focus distance of 30 set in FillProfile.
        const float distance[4] = {50.0f, 0.0f, 0.0f, 1.0f};
        Graphics::Clear(true, false, distance);
        RenderTexture::SetActive(nullptr);

        PostCamera camera;
        // The cast makes the aspect ratio 1.78; integer division would give 1.
        camera.projection = Matrix4x4::Perspective(60.0f, static_cast<float>(Width) / Height, 0.3f, 1000.0f);
        PostProcessing::Render(stack, scene, &depth, nullptr, camera); // compile the passes
        for (auto _ : state) {
            PostProcessing::Render(stack, scene, &depth, nullptr, camera);
            benchmark::DoNotOptimize(Graphics::ReadPixels(0, 0, 1, 1));
        }
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        // Runs while lut and dirt are still alive, so the volume pointing at them goes first.
        Lifecycle::ResetAll();
    }
    // Pooled targets are released after the scope but before the device is destroyed.
    RenderTexture::ClearTemporaryPool();
}

void BM_PostProcessing_FullChain720p(benchmark::State& state) {
    RunChain(state, true);
}
// Wall-clock time is used because the thread waits for rendering to finish, and CPU time would
// miss that wait.
BENCHMARK(BM_PostProcessing_FullChain720p)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PostProcessing_BloomWithDirt720p(benchmark::State& state) {
    RunChain(state, false);
}
BENCHMARK(BM_PostProcessing_BloomWithDirt720p)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU cost of blending: 16 global volumes, each overriding every parameter of every component.
void BM_VolumeManager_Blend16FullVolumes(benchmark::State& state) {
    Lifecycle::ResetAll();
    for (int i = 0; i < 16; ++i) {
        auto* volume = GameObject::Create("volume")->AddComponent<Volume>();
        // Priorities run from 16 down to 1, so creation order is the reverse of ascending
        // priority. The weight of 0.5 is neither off nor full.
        volume->SetPriority(static_cast<float>(16 - i));
        volume->SetWeight(0.5f);
        VolumeProfile& profile = *volume->profile();
        profile.Add<Bloom>(true);
        profile.Add<ColorAdjustments>(true);
        profile.Add<ColorLookup>(true);
        profile.Add<DepthColorLookup>(true);
        profile.Add<Fog>(true);
        profile.Add<DepthOfField>(true);
        profile.Add<Tonemapping>(true);
    }
    VolumeStack stack;
    for (auto _ : state) {
        VolumeManager::Update(stack);
        benchmark::DoNotOptimize(stack.Get<Bloom>().intensity.value());
    }
    Lifecycle::ResetAll();
}
BENCHMARK(BM_VolumeManager_Blend16FullVolumes);

} // namespace
} // namespace Engine
