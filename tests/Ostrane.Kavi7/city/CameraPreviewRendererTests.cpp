/*
 * Renders a white cube through CameraPreviewRenderer and checks the pixels that come back. The
 * fixture puts the preview camera in a scene with a red wall, so colour tells the scene from the
 * model and alpha tells the model from the empty background. The tests look at a plain picture, at
 * the effect of the margin, and at a renderer whose camera has been destroyed.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/CameraPreviewRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/GlFixture.h"

using namespace Ostrane::Kavi7;
using City::CameraPreviewRenderer;
using City::PreviewSettings;

namespace {

class CameraPreviewRendererTest : public Engine::GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        Engine::Lifecycle::ResetAll();
        red = std::make_shared<Engine::Material>(Engine::Shader::Find("Unlit/Color"));
        red->SetColor(Engine::Color::red);
        rig = Engine::GameObject::Create("Preview rig")->AddComponent<Engine::Camera>();
        // A wall of the scene right where the rig stands: the preview must not show it.
        Engine::GameObject* wall = Cube("wall", {0.f, 0.f, 2.f}, {20.f, 20.f, 0.1f});
        // Cube has just given the wall the white material, so it is recoloured here. The renderer
        // component gets a raw pointer; the fixture's shared pointer keeps the material alive.
        wall->GetComponent<Engine::MeshRenderer>()->SetSharedMaterial(red.get());
    }
    void TearDown() override {
        // Scene objects go first and pooled textures next, so both are gone before the base
        // fixture tears down.
        Engine::Lifecycle::ResetAll();
        Engine::RenderTexture::ClearTemporaryPool();
        GlFixture::TearDown();
    }

    Engine::GameObject* Cube(const char* name, Engine::Vector3 position, Engine::Vector3 scale,
                             Engine::Transform* parent = nullptr) {
        Engine::GameObject* cube = Engine::GameObject::Create(name, parent);
        cube->transform().SetLocalPosition(position);
        cube->transform().SetLocalScale(scale);
        cube->AddComponent<Engine::MeshFilter>()->SetSharedMesh(
            Engine::Primitives::Shared(Engine::PrimitiveType::Cube));
        cube->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(white.get());
        return cube;
    }

    Engine::Prefab Model() {
        // The builder captures the fixture to reach Cube, so the prefab must not be used after the
        // fixture is gone.
        return Engine::Prefab("block", [this](Engine::GameObject& root) {
            Cube("body", {0.f, 0.5f, 0.f}, {1.f, 1.f, 1.f}, &root.transform());
        });
    }

    // Pixels drawn by the model (opaque), and whether any shows the scene's red wall.
    static std::pair<int, bool> Drawn(const Engine::Texture2D& picture) {
        int opaque = 0;
        bool wall = false;
        for (const Engine::Color32 pixel : picture.GetPixels32()) {
            opaque += pixel.a > 200 ? 1 : 0;
            // White pixels are high in red too, but also in green, so the model is not taken for
            // the wall.
            wall = wall || (pixel.r > 200 && pixel.g < 50);
        }
        return {opaque, wall};
    }

    // Made together with the fixture, so it exists by the time SetUp builds the wall through Cube.
    std::shared_ptr<Engine::Material> white = [] {
        auto material = std::make_shared<Engine::Material>(Engine::Shader::Find("Unlit/Color"));
        material->SetColor(Engine::Color::white);
        return material;
    }();
    std::shared_ptr<Engine::Material> red;
    Engine::Camera* rig = nullptr;
};

} // namespace

TEST_F(CameraPreviewRendererTest, DrawsTheModelAloneOnATransparentBackground) {
    CameraPreviewRenderer renderer(*rig);
    const Engine::Prefab model = Model();
    const auto picture = renderer.Render(model, {});
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), PreviewSettings::Size);
    EXPECT_EQ(picture->height(), PreviewSettings::Size);
    const Engine::Color centre = picture->GetPixel(PreviewSettings::Size / 2, PreviewSettings::Size / 2);
    EXPECT_GT(centre.a, 0.9f);
    EXPECT_GT(centre.g, 0.9f); // white, not the red wall
    // The model does not reach this near the corner, and the background's alpha must be exactly
    // zero, not merely low.
    EXPECT_EQ(picture->GetPixel(1, 1).a, 0.f);
    const auto [opaque, wall] = Drawn(*picture);
    EXPECT_GT(opaque, 100);
    EXPECT_FALSE(wall);
    // The staged model is gone again.
    EXPECT_EQ(Engine::GameObject::Find("block(Clone)"), nullptr);
    EXPECT_EQ(Engine::GameObject::Find("block"), nullptr);
}

TEST_F(CameraPreviewRendererTest, AWiderMarginShowsTheModelSmaller) {
    CameraPreviewRenderer renderer(*rig);
    const Engine::Prefab model = Model();
    // One more than the pixels of a full picture, so the first margin passes even if the model
    // fills it all. Each later margin must then draw strictly fewer opaque pixels than the one
    // before.
    int previous = PreviewSettings::Size * PreviewSettings::Size + 1;
    for (const float margin : {-0.25f, 0.f, 0.25f}) {
        SCOPED_TRACE(margin);
        const int opaque = Drawn(*renderer.Render(model, {.margin = margin})).first;
        EXPECT_LT(opaque, previous);
        previous = opaque;
    }
}

TEST_F(CameraPreviewRendererTest, WithoutItsCameraThePictureIsBlank) {
    CameraPreviewRenderer renderer(*rig);
    // Destroyed at once, not queued, so Render already finds the camera gone. It must still return
    // a picture, one with no opaque pixel.
    Engine::DestroyImmediate(&rig->gameObject());
    const auto picture = renderer.Render(Model(), {});
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Drawn(*picture).first, 0);
}
