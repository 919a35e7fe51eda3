/*
 * Runs the post-processing chain on small synthetic images and compares selected output pixels
 * with values worked out by hand. Image and Flat draw the scene or depth input into float render
 * textures; a test then sets overrides on the shared volume profile, and Run blends the volumes
 * into the stack, renders and reads back floats that At indexes. Overrides stay in force between
 * runs of one test, so a test resets those that would disturb its next check. Later tests go
 * through a real camera instead, to cover how scene colour and depth reach the chain. The last one
 * checks argument rules on the null backend.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/image/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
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
#include "engine/scene/Transform.h"
#include "tests/engine/render/GlFixture.h"
#include "tests/engine/support/ExpectNear.h"

namespace Engine {
namespace {

// Images are square with this edge length. The expected values in the tests rely on it, for
// example an edge between columns 15 and 16.
constexpr int Size = 32;

// Locations 0 and 2 must match the slots in which the device supplies positions and texture
// coordinates. Positions are already in clip space, so no matrix is applied.
constexpr const char* CopyVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
out vec2 vUv;
void main() { vUv = aUv; gl_Position = vec4(aPosition.xy, 0.0, 1.0); }
)";
constexpr const char* CopyFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
void main() { fragColor = texture(uSource, vUv); }
)";

using Pixels = std::function<Color(int x, int y)>;

// Scene images are drawn by a plain copy shader from float pixels, the chain runs into an HDR
// destination and the result is read back as floats.
class PostProcessingTest : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        ASSERT_NE(device, nullptr);
        // Clears scene objects left from earlier tests before the volume is made, since a leftover
        // volume could take part in the blending.
        Lifecycle::ResetAll();
        copyProgram = device->CreateProgram("test/copy", CopyVertex, CopyFragment);
        // One oversized triangle covers the whole clip square without a diagonal seam. Its
        // coordinates run to 2 at the far corners, so they equal exactly 1 where the visible area
        // ends at clip position 1.
        const float positions[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
        const float uvs[] = {0, 0, 2, 0, 0, 2};
        const uint32_t indices[] = {0, 1, 2};
        GpuMeshData mesh;
        mesh.positions = positions;
        mesh.uvs = uvs;
        mesh.indices = indices;
        triangle = device->CreateMesh(mesh);
        volume = GameObject::Create("post")->AddComponent<Volume>();
        profile = volume->profile().get();
        // The aspect of 1 fits the square images.
        camera.projection = Matrix4x4::Perspective(60.0f, 1.0f, camera.nearClip, camera.farClip);
    }
    // Scene objects, images and pooled textures go before the base fixture is torn down, because
    // the textures hold resources of its device.
    void TearDown() override {
        Lifecycle::ResetAll();
        images.clear();
        RenderTexture::SetActive(nullptr);
        RenderTexture::ClearTemporaryPool();
        GlFixture::TearDown();
    }

    // Uploads the pixels as a float texture and copies them into a render target of the same size.
    // With point filtering, each texel lands on one pixel unblended. Row y = 0 is the bottom row,
    // matching the read-back in Run.
    RenderTexture& Image(const Pixels& pixels) {
        std::vector<float> data;
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                const Color c = pixels(x, y);
                data.insert(data.end(), {c.r, c.g, c.b, c.a});
            }
        }
        const uint32_t texture = device->CreateTexture(
            {Size, Size, GpuTextureFormat::RGBA16F, GpuFilter::Point, GpuWrap::Clamp}, data.data());
        // The returned reference stays valid when the vector grows, because growth moves the
        // unique_ptrs and not the textures they own.
        auto& image =
            *images.emplace_back(std::make_unique<RenderTexture>(Size, Size, 0, RenderTextureFormat::DefaultHDR));
        device->BindRenderTarget(image.GpuTarget());
        device->SetViewport(0, 0, Size, Size);
        // Opaque blending writes the source as it is, so an alpha below 1 cannot mix in what the
        // target held before.
        device->SetState({BlendMode::Opaque, CullMode::Off, false, false});
        device->UseProgram(copyProgram);
        device->BindTexture(0, texture);
        device->SetUniformInt(device->UniformLocation(copyProgram, "uSource"), 0);
        const GpuInstance identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 1, 1, 1}};
        device->DrawMesh(triangle, 0, 3, std::span<const GpuInstance>(&identity, 1));
        // The upload texture can go now, as the pixels have been drawn into the image.
        device->DestroyTexture(texture);
        return image;
    }
    RenderTexture& Flat(Color c) {
        return Image([c](int, int) { return c; });
    }

    // Runs the chain over the blended volumes and returns the destination's RGBA floats, rows bottom-up.
    std::vector<float> Run(RenderTexture& scene, RenderTexture* depth = nullptr) {
        // Blends the current overrides into the stack on each call, so a test can change an
        // override between runs and see its effect.
        VolumeManager::Update(stack);
        // A new destination per run keeps the output apart from the inputs, which Render demands,
        // and from earlier results. It lives until TearDown.
        auto& out =
            *images.emplace_back(std::make_unique<RenderTexture>(Size, Size, 0, RenderTextureFormat::DefaultHDR));
        PostProcessing::Render(stack, scene, depth, &out, camera);
        RenderTexture::SetActive(&out);
        return Graphics::ReadPixelsFloat(0, 0, Size, Size);
    }
    static Color At(const std::vector<float>& pixels, int x, int y) {
        // Four floats per pixel, row by row: pixel (3, 2) begins at (2 × 32 + 3) × 4 = 268.
        const size_t i = static_cast<size_t>(y * Size + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    uint32_t copyProgram = 0;
    uint32_t triangle = 0;
    // Owns the inputs and the destinations of a test, so references handed out by Image and Flat
    // stay usable until TearDown.
    std::vector<std::unique_ptr<RenderTexture>> images;
    Volume* volume = nullptr;
    VolumeProfile* profile = nullptr;
    VolumeStack stack;
    PostCamera camera;
};

// A strip lookup table of n slices whose entries are f(input colour).
std::unique_ptr<Texture2D> Strip(int n, const std::function<Color(Color)>& f) {
    // The n slices lie side by side, one per blue level, with red running along x inside a slice
    // and green along y. For n = 16 that is 256 × 16 texels.
    auto lut = std::make_unique<Texture2D>(n * n, n, TextureFormat::RGBA32, false);
    // Dividing by n - 1 puts the outermost entries at exactly 0 and 1. It also means n must be at
    // least 2.
    const auto step = static_cast<float>(n - 1);
    for (int b = 0; b < n; ++b) {
        for (int g = 0; g < n; ++g) {
            for (int r = 0; r < n; ++r) {
                const Color c = f(Color(static_cast<float>(r) / step, static_cast<float>(g) / step,
                                        static_cast<float>(b) / step, 1.0f));
                // With n = 16, blue level 2 and red level 15 land at x = 2 × 16 + 15 = 47. Alpha
                // is forced to 1 whatever f returns.
                lut->SetPixel(b * n + r, g, Color{c.r, c.g, c.b, 1.0f});
            }
        }
    }
    lut->Apply();
    return lut;
}

// Red follows x and green follows y, so a flipped or transposed image would not match. Blue mixes
// both: at (5, 17) it is (35 + 51) % 32 = 22, divided by 31.
Color Gradient(int x, int y) {
    return {static_cast<float>(x) / (Size - 1), static_cast<float>(y) / (Size - 1),
            static_cast<float>((x * 7 + y * 3) % Size) / (Size - 1), 1.0f};
}

TEST_F(PostProcessingTest, PostExposureScalesLinearValuesByPowersOfTwo) {
    struct Case {
        float exposure, factor;
    };
    // The brightest value reached is 0.36 × 2 = 0.72, so the results stay below 1 and a clamp
    // could not hide a wrong factor.
    auto& scene = Image([](int x, int) { return Color(0.05f + 0.01f * x, 0.1f, 0.2f, 1.0f); });
    auto* adjust = profile->Add<ColorAdjustments>();
    for (const Case c : {Case{1.0f, 2.0f}, {-1.0f, 0.5f}, {0.0f, 1.0f}, {0.5f, std::sqrt(2.0f)}}) {
        SCOPED_TRACE(c.exposure);
        adjust->postExposure.Override(c.exposure);
        const auto out = Run(scene);
        for (const int x : {0, 10, 31}) {
            Tests::ExpectNearRgb(At(out, x, 5), Color((0.05f + 0.01f * x) * c.factor, 0.1f * c.factor, 0.2f * c.factor),
                                 2e-3f);
        }
    }
}

TEST_F(PostProcessingTest, NoOverridesLeaveTheImageAsItIs) {
    auto& scene = Image(Gradient);
    // With nothing to apply, the chain still has to fill the destination, or the read-back would
    // not hold the scene.
    const auto out = Run(scene);
    for (const auto& [x, y] : {std::pair{0, 0}, {5, 17}, {31, 31}, {20, 3}}) {
        Tests::ExpectNearRgb(At(out, x, y), Gradient(x, y), 2e-3f);
    }
}

TEST_F(PostProcessingTest, IdentityLookupChangesNothingAndOtherTablesApplyByContribution) {
    auto& scene = Image(Gradient);
    const auto identity = Strip(16, [](Color c) { return c; });
    const auto invert = Strip(16, [](Color c) { return Color(1 - c.r, 1 - c.g, 1 - c.b); });
    auto* lookup = profile->Add<ColorLookup>();
    struct Case {
        Texture2D* table;
        float contribution;
        std::function<Color(Color)> expected;
    };
    // At half contribution the input and its inverse average to 0.5 for whatever colour comes in,
    // and at zero the table has no effect.
    const Case cases[] = {
        {identity.get(), 1.0f, [](Color c) { return c; }},
        {invert.get(), 1.0f, [](Color c) { return Color(1 - c.r, 1 - c.g, 1 - c.b); }},
        {invert.get(), 0.5f, [](Color) { return Color(0.5f, 0.5f, 0.5f); }},
        {invert.get(), 0.0f, [](Color c) { return c; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contribution);
        lookup->texture.Override(c.table);
        lookup->contribution.Override(c.contribution);
        const auto out = Run(scene);
        for (int y = 0; y < Size; y += 3) {
            for (int x = 0; x < Size; x += 5) {
                // The tolerance allows one step of the 8-bit table. Inputs in 31sts mostly fall
                // between the table's 15ths, but both tables are linear, so interpolation adds no
                // error of its own.
                Tests::ExpectNearRgb(At(out, x, y), c.expected(Gradient(x, y)), 1.0f / 255.0f + 1e-3f);
            }
        }
    }
}

TEST_F(PostProcessingTest, LookupOfTheWrongShapeIsReportedOnceAndIgnored) {
    auto& scene = Image(Gradient);
    // A strip 16 texels high would have to be 256 wide, so a square one cannot be read as a table.
    Texture2D square(16, 16, TextureFormat::RGBA32, false);
    square.Apply();
    profile->Add<ColorLookup>()->texture.Override(&square);
    // Capturing starts before the first run, since that is when the warning is due. The second run
    // shows that it is not repeated and that the image still passes through unchanged.
    LogCapture log;
    static_cast<void>(Run(scene));
    const auto out = Run(scene);
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogType::Warning, "16x16"));
    Tests::ExpectNearRgb(At(out, 7, 9), Gradient(7, 9), 2e-3f);
}

TEST_F(PostProcessingTest, DepthFadedLookupWeakensWithDistanceUpToTheEnd) {
    auto& scene = Flat(Color(0.2f, 0.4f, 0.6f));
    // Depth rises along x: 1, 26, 51, ... world units.
    auto& depth = Image([](int x, int) { return Color(1.0f + 25.0f * static_cast<float>(x / 4), 0, 0, 1); });
    const auto invert = Strip(16, [](Color c) { return Color(1 - c.r, 1 - c.g, 1 - c.b); });
    auto* faded = profile->Add<DepthColorLookup>();
    faded->texture.Override(invert.get());
    faded->intensity.Override(1.0f);
    faded->endDistance.Override(101.0f);
    const auto out = Run(scene, &depth);
    struct Case {
        int x;
        float amount; // share of the inverted colour
    };
    // The share falls linearly as 1 - depth / end: at 51 units it is 50/101, which takes red from
    // 0.2 to about 0.5. It reaches 0 at 101 and stays there beyond, rather than turning negative.
    for (const Case c : {Case{0, 100.0f / 101.0f}, {8, 50.0f / 101.0f}, {16, 0.0f}, {31, 0.0f}}) {
        SCOPED_TRACE(c.x);
        const float r = 0.2f + (0.8f - 0.2f) * c.amount;
        EXPECT_NEAR(At(out, c.x, 3).r, r, 1.0f / 255.0f + 2e-3f);
    }
    // Without a depth image the effect has no distances to work with, so the colour must come
    // through untouched.
    const auto withoutDepth = Run(scene);
    EXPECT_NEAR(At(withoutDepth, 0, 3).r, 0.2f, 2e-3f);
}

TEST_F(PostProcessingTest, BloomSpreadsLightAboveTheThresholdAndLeavesDarkImagesDark) {
    const auto spot = [](int x, int y) {
        const bool hot = x >= 15 && x <= 16 && y >= 15 && y <= 16;
        return hot ? Color(20.0f, 20.0f, 20.0f) : Color(0.0f, 0.0f, 0.0f);
    };
    auto& bright = Image(spot);
    auto& dark = Flat(Color(0.5f, 0.3f, 0.1f));
    auto* bloom = profile->Add<Bloom>();
    bloom->threshold.Override(1.0f);
    bloom->intensity.Override(1.0f);

    const auto lit = Run(bright);
    // The samples lie three or four pixels outside the 2 × 2 spot, one on each side, so a glow
    // shifted to one side would be noticed.
    for (const auto& [x, y] : {std::pair{12, 15}, {19, 16}, {15, 20}, {16, 11}}) {
        SCOPED_TRACE(::testing::Message() << x << "," << y);
        EXPECT_GT(At(lit, x, y).r, 0.02f) << "no glow next to the bright spot";
    }
    EXPECT_LT(At(lit, 12, 15).r, At(lit, 14, 15).r) << "the glow should fall off with distance";

    // The channels of this image all lie under the threshold of 1, so bloom has nothing to spread
    // and must not alter the colour.
    const auto calm = Run(dark);
    for (const auto& [x, y] : {std::pair{0, 0}, {16, 16}, {31, 5}}) {
        Tests::ExpectNearRgb(At(calm, x, y), Color(0.5f, 0.3f, 0.1f), 2e-3f);
    }
}

TEST_F(PostProcessingTest, BloomScatterReachesFartherAndDirtAddsWhereLightFalls) {
    auto& bright = Image([](int x, int y) { return x == 16 && y == 16 ? Color(200, 200, 200) : Color(0, 0, 0); });
    auto* bloom = profile->Add<Bloom>();
    bloom->threshold.Override(1.0f);
    bloom->intensity.Override(1.0f);
    bloom->scatter.Override(0.1f);
    // Measured ten pixels from the single bright pixel, where a narrow glow has mostly faded and a
    // wide one still shows.
    const float tight = At(Run(bright), 26, 16).r;
    bloom->scatter.Override(0.95f);
    const float wide = At(Run(bright), 26, 16).r;
    EXPECT_GT(wide, tight * 1.5f);

    Texture2D dirt(4, 4, TextureFormat::RGBA32, false);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            dirt.SetPixel(x, y, Color{1, 1, 1, 1});
        }
    }
    dirt.Apply();
    // Scatter goes back to 0.1 before the clean measurement, so the next two runs differ in the
    // dirt alone.
    bloom->scatter.Override(0.1f);
    const float clean = At(Run(bright), 19, 16).r;
    bloom->dirtTexture.Override(&dirt);
    bloom->dirtIntensity.Override(3.0f);
    const auto dirty = Run(bright);
    // White dirt at intensity 3 adds three times the glow to the glow itself, hence the factor 4;
    // the expected value is capped at 1.
    EXPECT_NEAR(At(dirty, 19, 16).r, std::min(1.0f, clean * 4.0f), 0.01f);
    EXPECT_NEAR(At(dirty, 0, 31).r, 0.0f, 0.01f) << "dirt shows only where the glow falls";
}

TEST_F(PostProcessingTest, FogCoversFarPixelsMoreThanNearOnesAndOnlyWhenAVolumeHoldsIt) {
    auto& scene = Flat(Color(0.0f, 0.0f, 0.0f));
    // The left half is near and the right half far. The samples at columns 4 and 28 keep well
    // clear of the step between them.
    auto& depth = Image([](int x, int) { return Color(x < Size / 2 ? 5.0f : 400.0f, 0, 0, 1); });
    const auto before = Run(scene, &depth);
    EXPECT_NEAR(At(before, 28, 16).r, 0.0f, 1e-3f) << "fog without a fog volume";

    auto* fog = profile->Add<Fog>();
    fog->color.Override(Color(1.0f, 0.5f, 0.25f));
    // On a black scene with a fog red of 1, the red output directly shows how much fog covers a
    // pixel. The ratio of green to red then gives the fog's hue regardless of the amount.
    const auto out = Run(scene, &depth);
    const Color nearPixel = At(out, 4, 16);
    const Color farPixel = At(out, 28, 16);
    EXPECT_GT(farPixel.r, 0.5f);
    EXPECT_LT(nearPixel.r, 0.2f);
    EXPECT_GT(farPixel.r, nearPixel.r * 3.0f);
    EXPECT_NEAR(farPixel.g / farPixel.r, 0.5f, 0.02f) << "fog takes its colour";

    fog->density.Override(40.0f);
    EXPECT_GT(At(Run(scene, &depth), 4, 16).r, nearPixel.r) << "denser fog reaches nearer";
    // The high density is still in force here, so the far pixel is clear because of the fade and
    // not for lack of fog.
    fog->fade.Override(1.0f);
    EXPECT_NEAR(At(Run(scene, &depth), 28, 16).r, 0.0f, 1e-3f) << "fully faded fog";
}

TEST_F(PostProcessingTest, DepthOfFieldKeepsTheFocusedNearFieldSharpAndBlursTheFar) {
    // A vertical black/white edge; the top half is 2 units away, the bottom half 500.
    auto& scene = Image([](int x, int) { return x < Size / 2 ? Color(0, 0, 0) : Color(1, 1, 1); });
    // Rows count from the bottom, so y >= 16 is the top half. The checks use rows 24 and 6, both
    // away from the change in depth at row 16.
    auto& depth = Image([](int, int y) { return Color(y >= Size / 2 ? 2.0f : 500.0f, 0, 0, 1); });
    auto* dof = profile->Add<DepthOfField>();
    // One set of overrides serves both modes. For the range, 2 lies before the start at 10 and 500
    // beyond the end at 20; for the lens, 2 is exactly the focus distance.
    dof->gaussianStart.Override(10.0f);
    dof->gaussianEnd.Override(20.0f);
    dof->focusDistance.Override(2.0f);
    dof->aperture.Override(1.0f);
    for (const DepthOfFieldMode mode : {DepthOfFieldMode::Gaussian, DepthOfFieldMode::Bokeh}) {
        SCOPED_TRACE(static_cast<int>(mode));
        dof->mode.Override(mode);
        const auto out = Run(scene, &depth);
        EXPECT_NEAR(At(out, 15, 24).r, 0.0f, 1e-3f) << "focused pixels stay sharp";
        EXPECT_NEAR(At(out, 16, 24).r, 1.0f, 1e-3f);
        // Columns 15 and 16 touch the edge from its black and white sides, so a blur must lighten
        // the first and darken the second.
        EXPECT_GT(At(out, 15, 6).r, 0.05f) << "far pixels blur across the edge";
        EXPECT_LT(At(out, 16, 6).r, 0.95f);
    }
    dof->mode.Override(DepthOfFieldMode::Off);
    EXPECT_NEAR(At(Run(scene, &depth), 15, 6).r, 0.0f, 1e-3f);
}

TEST_F(PostProcessingTest, TonemappingBringsHdrIntoUnitRangeKeepingOrder) {
    const float inputs[] = {0.1f, 0.5f, 1.5f, 4.0f, 30.0f, 1000.0f};
    // The six inputs repeat along x, so pixel i of a row holds inputs[i] for i below 6.
    auto& scene = Image([&inputs](int x, int) { return Color(inputs[x % 6], inputs[x % 6], inputs[x % 6]); });
    auto* tone = profile->Add<Tonemapping>();
    for (const TonemappingMode mode : {TonemappingMode::None, TonemappingMode::Neutral, TonemappingMode::ACES}) {
        SCOPED_TRACE(static_cast<int>(mode));
        tone->mode.Override(mode);
        const auto out = Run(scene);
        // Starts below the valid range so that the first input passes both order checks.
        float previous = -1.0f;
        for (int i = 0; i < 6; ++i) {
            const float v = At(out, i, 0).r;
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
            if (mode == TonemappingMode::None) {
                EXPECT_NEAR(v, std::min(inputs[i], 1.0f), 2e-3f);
            } else {
                EXPECT_GE(v, previous) << "the curve must never turn brighter inputs darker";
                // The inputs up to 4.0 must stay clearly apart, while 30 and 1000 may both end up
                // close to white, where only the order is required.
                if (i < 4) {
                    EXPECT_GT(v, previous + 0.01f) << "the curve must keep moderate highlights apart";
                }
            }
            previous = v;
        }
    }
    tone->mode.Override(TonemappingMode::Neutral);
    EXPECT_NEAR(At(Run(scene), 1, 0).r, 0.5f, 2e-3f) << "the neutral curve keeps mid tones";
}

TEST_F(PostProcessingTest, SaturationAndContrastMoveColoursAsDocumented) {
    auto& scene = Flat(Color(0.4f, 0.2f, 0.1f));
    auto* adjust = profile->Add<ColorAdjustments>();
    adjust->saturation.Override(-100.0f);
    const Color grey = At(Run(scene), 3, 3);
    // The weighted sum is about 0.235. Full desaturation has to put that same value into the three
    // channels.
    const float luma = 0.2126f * 0.4f + 0.7152f * 0.2f + 0.0722f * 0.1f;
    Tests::ExpectNearRgb(grey, Color(luma, luma, luma), 2e-3f);
    // The override is set back to neutral before the next effect is tried, as it would otherwise
    // still apply.
    adjust->saturation.Override(0.0f);
    adjust->contrast.Override(-100.0f);
    // At the lowest contrast the channels collapse onto the pivot of 0.18, whatever their input
    // was.
    Tests::ExpectNearRgb(At(Run(scene), 3, 3), Color(0.18f, 0.18f, 0.18f), 2e-3f);
    adjust->contrast.Override(0.0f);
    adjust->colorFilter.Override(Color(0.5f, 1.0f, 2.0f));
    // The filter multiplies per channel: 0.4 × 0.5, 0.2 × 1 and 0.1 × 2 all come to 0.2.
    Tests::ExpectNearRgb(At(Run(scene), 3, 3), Color(0.2f, 0.2f, 0.2f), 2e-3f);
}

TEST_F(PostProcessingTest, CamerasAskingForItDrawThroughTheVolumes) {
    profile->Add<ColorAdjustments>()->postExposure.Override(1.0f);
    auto target = std::make_unique<RenderTexture>(Size, Size, 24, RenderTextureFormat::DefaultHDR);
    auto* camera = GameObject::Create("camera")->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    // There are no objects to draw, so the background colour acts as the scene that an exposure of
    // 1 must double.
    camera->SetBackgroundColor(Color(0.25f, 0.1f, 0.05f, 1.0f));
    camera->SetTargetTexture(target.get());
    struct Case {
        bool post;
        Rect rect;
        float factor;
    };
    for (const Case c :
         {Case{false, Rect(0, 0, 1, 1), 1.0f}, {true, Rect(0, 0, 1, 1), 2.0f}, {true, Rect(0.5f, 0, 0.5f, 1), 2.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.post << " " << c.rect.x);
        // Clear and the read-back both work on the active target, so it is selected before each.
        // Filling it with white first makes pixels that the camera must not touch recognisable.
        RenderTexture::SetActive(target.get());
        const float white[4] = {1, 1, 1, 1};
        Graphics::Clear(true, true, white);
        camera->SetRenderPostProcessing(c.post);
        camera->SetRect(c.rect);
        RenderSystem::RenderCamera(*camera);
        RenderTexture::SetActive(target.get());
        const auto out = Graphics::ReadPixelsFloat(0, 0, Size, Size);
        // Column 30 lies inside both the full rect and the right half, so one sample fits the
        // three cases; column 2 is outside the right half.
        Tests::ExpectNearRgb(At(out, Size - 2, 5), Color(0.25f * c.factor, 0.1f * c.factor, 0.05f * c.factor), 2e-3f);
        if (c.rect.x > 0) {
            Tests::ExpectNearRgb(At(out, 2, 5), Color(1, 1, 1), 1e-3f); // outside the camera's rect
        }
    }
}

TEST_F(PostProcessingTest, CameraPathGivesTheDepthPassesTheSceneDepth) {
    // Pure green fog over a red box and a black background makes the green channel a direct
    // measure of the fog.
    profile->Add<Fog>()->color.Override(Color(0, 1, 0, 1));
    Material red(Shader::Find("Unlit/Color"));
    red.SetColor(Color::red);
    GameObject* box = GameObject::Create("near box");
    box->transform().SetPosition({0, 0, 3});
    box->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Shared(PrimitiveType::Cube));
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(&red);
    auto target = std::make_unique<RenderTexture>(Size, Size, 24, RenderTextureFormat::DefaultHDR);
    auto* view = GameObject::Create("camera")->AddComponent<Camera>();
    view->SetClearFlags(CameraClearFlags::SolidColor);
    view->SetBackgroundColor(Color::black);
    view->SetTargetTexture(target.get());
    view->SetRenderPostProcessing(true);
    RenderSystem::RenderCamera(*view);
    RenderTexture::SetActive(target.get());
    const auto out = Graphics::ReadPixelsFloat(0, 0, Size, Size);
    // The centre shows the box a few units away. Column 1 shows the cleared background, whose
    // depth is that of the far plane, so it gets much more fog.
    const Color nearPixel = At(out, Size / 2, Size / 2);
    const Color farPixel = At(out, 1, Size / 2);
    // Without the scene depth fog would not draw at all and the far corner would stay black.
    EXPECT_GT(farPixel.g, 0.1f);
    EXPECT_GT(nearPixel.r, 0.8f);
    EXPECT_LT(nearPixel.g, farPixel.g * 0.5f);
}

TEST_F(PostProcessingTest, LinearDepthOfACameraTarget) {
    Material red(Shader::Find("Unlit/Color"));
    GameObject* box = GameObject::Create("box");
    box->transform().SetPosition({0, 0, 5.5f});
    box->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Shared(PrimitiveType::Cube));
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(&red);
    auto target = std::make_unique<RenderTexture>(Size, Size, 24, RenderTextureFormat::DefaultHDR);
    auto* view = GameObject::Create("camera")->AddComponent<Camera>();
    view->SetTargetTexture(target.get());
    RenderSystem::RenderCamera(*view);
    // Linearizing has to undo the projection that wrote the depth, so the matrix and clip
    // distances are taken from the camera that rendered it.
    PostCamera params;
    params.projection = view->projectionMatrix();
    params.nearClip = view->nearClipPlane();
    params.farClip = view->farClipPlane();
    RenderTexture* depth = PostProcessing::LinearizeDepth(*target, params);
    ASSERT_NE(depth, nullptr);
    RenderTexture::SetActive(depth);
    const auto out = Graphics::ReadPixelsFloat(0, 0, Size, Size);
    // The cube is centred at 5.5 and reaches half a unit towards the camera.
    EXPECT_NEAR(At(out, Size / 2, Size / 2).r, 5.0f, 0.05f) << "the box's near face is 5 units away";
    EXPECT_NEAR(At(out, 0, 0).r, params.farClip, params.farClip * 0.01f) << "nothing drawn: the far plane";
    // The result is a pooled texture owned by the caller until released. It is deselected first,
    // so that the active target is not one already handed back.
    RenderTexture::SetActive(nullptr);
    RenderTexture::ReleaseTemporary(depth);
}

TEST(PostProcessing, DestinationMustDifferFromTheInputs) {
    // The argument checks need no real graphics context. The device is declared before the
    // textures and is therefore destroyed after them.
    auto device = RenderDevice::Boot(RenderBackend::Null);
    VolumeStack stack;
    RenderTexture scene(8, 8, 0, RenderTextureFormat::DefaultHDR);
    RenderTexture depth(8, 8, 0, RenderTextureFormat::DefaultHDR);
    // Drawing into a texture while sampling from it gives undefined results in OpenGL, so both the
    // scene and the depth image are refused as destination.
    EXPECT_THROW(PostProcessing::Render(stack, scene, &depth, &scene, {}), ArgumentException);
    EXPECT_THROW(PostProcessing::Render(stack, scene, &depth, &depth, {}), ArgumentException);
    RenderTexture out(8, 8, 0);
    EXPECT_NO_THROW(PostProcessing::Render(stack, scene, &depth, &out, {}));
    // Both a null depth and a null destination are accepted.
    EXPECT_NO_THROW(PostProcessing::Render(stack, scene, nullptr, nullptr, {}));
}

} // namespace
} // namespace Engine
