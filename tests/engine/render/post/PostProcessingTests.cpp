#include "engine/render/post/PostProcessing.h"

#include <gtest/gtest.h>

#include "engine/image/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/post/Overrides.h"
#include "engine/render/post/Volume.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/GlFixture.h"

namespace Engine {
namespace {

class PostProcessingGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        Lifecycle::ResetAll();
        GameObject* eye = GameObject::Create("Camera");
        eye->transform().SetPosition({0, 0, -1});
        auto* camera = eye->AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(0.5f);
        camera->SetClearFlags(CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(Color::black);
    }
    void TearDown() override {
        Lifecycle::ResetAll();
        RenderTexture::ClearTemporaryPool();
        GlFixture::TearDown();
    }
    // A quad of the colour covering `size` of the view's height at the centre.
    void AddQuad(Color color, float size) {
        materials.push_back(std::make_unique<Material>(Shader::Find("Unlit/Color")));
        materials.back()->SetColor(color);
        GameObject* quad = GameObject::Create("Quad");
        quad->transform().SetLocalScale({size, size, 1});
        quad->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Shared(PrimitiveType::Quad));
        quad->AddComponent<MeshRenderer>()->SetSharedMaterial(materials.back().get());
    }
    template <class T>
    T* AddOverride() {
        auto* volume = GameObject::Create("Volume")->AddComponent<Volume>();
        profiles.push_back(std::make_unique<VolumeProfile>());
        volume->SetSharedProfile(profiles.back().get());
        return profiles.back()->Add<T>();
    }
    static std::vector<uint8_t> Pixel(int x, int y) {
        RenderSystem::RenderFrame();
        return Graphics::ReadPixels(x, y, 1, 1);
    }

    std::vector<std::unique_ptr<Material>> materials;
    std::vector<std::unique_ptr<VolumeProfile>> profiles;
};

TEST_F(PostProcessingGl, PostExposurePlusOneDoublesLinearValues) {
    AddQuad(Color(0.25f, 0.125f, 0.0f, 1), 2);
    EXPECT_EQ(Pixel(32, 32)[0], 64);
    AddOverride<ColorAdjustments>()->postExposure.Override(1.0f);
    const auto doubled = Pixel(32, 32);
    EXPECT_EQ(doubled[0], 128);
    EXPECT_EQ(doubled[1], 64);
}

TEST_F(PostProcessingGl, AnIdentityLookupChangesNothing) {
    const Color color(0.8f, 0.3f, 0.6f, 1);
    AddQuad(color, 2);
    const std::vector<uint8_t> before = Pixel(32, 32);
    constexpr int Size = 16;
    Texture2D lut(Size * Size, Size, TextureFormat::RGBA32, false);
    lut.SetWrapMode(TextureWrapMode::Clamp);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size * Size; ++x) {
            lut.SetPixel(x, y, {static_cast<float>(x % Size) / (Size - 1), static_cast<float>(y) / (Size - 1),
                                static_cast<float>(x / Size) / (Size - 1), 1});
        }
    }
    lut.Apply();
    ColorLookup* lookup = AddOverride<ColorLookup>();
    lookup->texture.Override(Ref<Object>(&lut));
    lookup->contribution.Override(1.0f);
    const std::vector<uint8_t> after = Pixel(32, 32);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(after[c], before[c], 2) << "channel " << c;
    }
    lookup->texture.Override(Ref<Object>());
    EXPECT_EQ(Pixel(32, 32), before);
}

TEST_F(PostProcessingGl, BloomSpreadsOnlyLightAboveTheThreshold) {
    AddQuad(Color(4, 4, 4, 1), 0.1f); // a small HDR-bright square at the centre
    EXPECT_EQ(Pixel(40, 32)[0], 0) << "no glow without bloom";
    Bloom* bloom = AddOverride<Bloom>();
    bloom->intensity.Override(4.0f);
    bloom->threshold.Override(1.0f);
    const int near = Pixel(40, 32)[0];
    EXPECT_GT(near, 20) << "glow around the bright square";
    EXPECT_GT(near, 4 * Pixel(4, 4)[0]) << "fading with distance";
    materials.back()->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Pixel(40, 32)[0], 0) << "a dim square does not glow";
}

} // namespace
} // namespace Engine
