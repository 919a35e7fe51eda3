#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/GlFixture.h"

namespace Engine {
namespace {

class RenderSystemGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        Lifecycle::ResetAll();
        RenderSettings::Reset();
        red.SetColor(Color::red);
        green.SetColor(Color::green);
    }
    void TearDown() override {
        Lifecycle::ResetAll();
        RenderSettings::Reset();
        RenderSystem::SetRenderScale(1.0f);
        RenderTexture::ClearTemporaryPool();
        GlFixture::TearDown();
    }
    Camera* AddCamera(Vector3 position, Vector3 target) {
        GameObject* object = GameObject::Create("Camera");
        object->transform().SetPosition(position);
        object->transform().LookAt(target);
        auto* camera = object->AddComponent<Camera>();
        camera->SetClearFlags(CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(Color::black);
        return camera;
    }
    MeshRenderer* AddShape(PrimitiveType type, Vector3 position, Material* material) {
        GameObject* object = GameObject::Create("Shape");
        object->transform().SetPosition(position);
        object->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Shared(type));
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(material);
        return renderer;
    }
    static uint8_t RedAt(int x, int y) { return Graphics::ReadPixels(x, y, 1, 1)[0]; }

    Material red{Shader::Find("Unlit/Color")};
    Material green{Shader::Find("Unlit/Color")};
};

TEST_F(RenderSystemGl, ACameraIntoATextureSeesTheRedQuadAtItsCentre) {
    Camera* camera = AddCamera({0, 0, -2}, Vector3::zero);
    AddShape(PrimitiveType::Quad, Vector3::zero, &red);
    RenderTexture target(32, 32, 24);
    camera->SetTargetTexture(&target);
    camera->SetEnabled(false);
    camera->Render();
    RenderTexture::SetActive(&target);
    EXPECT_EQ(RedAt(16, 16), 255);
    EXPECT_EQ(RedAt(0, 0), 0);
    RenderTexture::SetActive(nullptr);
}

TEST_F(RenderSystemGl, CamerasDrawByDepthAndHonourTheirRectAndMask) {
    Camera* back = AddCamera({0, 0, -2}, Vector3::zero);
    Camera* front = AddCamera({0, 0, -2}, Vector3::zero);
    front->SetDepth(1);
    back->SetDepth(0);
    front->SetRect(Rect(0.5f, 0, 0.5f, 1));
    front->SetCullingMask(1 << 3);
    MeshRenderer* quad = AddShape(PrimitiveType::Quad, Vector3::zero, &red);
    MeshRenderer* onLayer3 = AddShape(PrimitiveType::Quad, {0, 0, -0.1f}, &green);
    onLayer3->gameObject().SetLayer(3);
    back->SetCullingMask(1 << 0);
    RenderSystem::RenderFrame();
    EXPECT_EQ(Graphics::ReadPixels(28, 32, 1, 1), (std::vector<uint8_t>{255, 0, 0, 255})) << "left: back camera";
    EXPECT_EQ(Graphics::ReadPixels(36, 32, 1, 1), (std::vector<uint8_t>{0, 255, 0, 255})) << "right: front camera";

    quad->SetEnabled(false);
    onLayer3->gameObject().SetActive(false);
    RenderSystem::RenderFrame();
    EXPECT_EQ(RedAt(28, 32), 0) << "a disabled renderer is not drawn";
    EXPECT_EQ(Graphics::ReadPixels(36, 32, 1, 1)[1], 0) << "nor one on an inactive object";
}

TEST_F(RenderSystemGl, LightsAndAmbientComeFromTheScene) {
    AddCamera({2.5f, 1.5f, -2.5f}, Vector3::zero);
    Material grey(Shader::Find("Lit"));
    AddShape(PrimitiveType::Cube, Vector3::zero, &grey);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetRotation(Quaternion::LookRotation(Vector3::left));
    auto* light = sun->AddComponent<Light>();
    light->SetType(LightType::Directional);
    RenderSettings::SetAmbientLight(Color::black);
    RenderSystem::RenderFrame();
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vector3 lit = camera->WorldToScreenPoint({0.5f, 0, 0});
    const Vector3 dark = camera->WorldToScreenPoint({0, 0, -0.5f});
    EXPECT_GT(RedAt(static_cast<int>(lit.x), static_cast<int>(lit.y)), 200);
    EXPECT_EQ(RedAt(static_cast<int>(dark.x), static_cast<int>(dark.y)), 0);
    light->SetEnabled(false);
    RenderSystem::RenderFrame();
    EXPECT_EQ(RedAt(static_cast<int>(lit.x), static_cast<int>(lit.y)), 0) << "a disabled light gives no light";
}

TEST_F(RenderSystemGl, RenderScaleDrawsSmallerAndStretchesToTheScreen) {
    AddCamera({0, 0, -2}, Vector3::zero);
    AddShape(PrimitiveType::Quad, Vector3::zero, &red);
    RenderSystem::SetRenderScale(0.5f);
    RenderSystem::RenderFrame();
    EXPECT_EQ(RedAt(32, 32), 255);
    EXPECT_EQ(RedAt(1, 1), 0);
    RenderSystem::SetRenderScale(5.0f);
    EXPECT_FLOAT_EQ(RenderSystem::renderScale(), 2.0f);
}

TEST_F(RenderSystemGl, InstalledHooksDrawEachFrameAndCaptureAtItsEnd) {
    AddCamera({0, 0, -2}, Vector3::zero);
    MeshRenderer* quad = AddShape(PrimitiveType::Quad, Vector3::zero, &red);
    {
        const RenderHooks hooks = RenderSystem::Install(false);
        FrameLoop::Tick(0.02f);
        EXPECT_EQ(RedAt(32, 32), 255);
        quad->SetSharedMaterial(&green);
        ScreenCapture::CaptureScreenshot("/nonexistent-dir/shot.png");
        LogCapture log;
        FrameLoop::Tick(0.02f);
        EXPECT_EQ(Graphics::ReadPixels(32, 32, 1, 1)[1], 255);
        EXPECT_FALSE(ScreenCapture::hasPending()) << "served at the end of the frame";
        EXPECT_EQ(log.Count(LogType::Error), 1u);
    }
    quad->SetSharedMaterial(&red);
    FrameLoop::Tick(0.02f);
    EXPECT_EQ(Graphics::ReadPixels(32, 32, 1, 1), (std::vector<uint8_t>{0, 255, 0, 255}))
        << "the last frame stays: no drawing once the hooks are gone";
    FrameLoop::Reset();
}

class RenderComponents : public ::testing::Test {
protected:
    void SetUp() override { Lifecycle::ResetAll(); }
    void TearDown() override { Lifecycle::ResetAll(); }
};

TEST_F(RenderComponents, ReadingMaterialMakesOneOwnCopy) {
    Material shared(Shader::Find("Lit"));
    shared.SetName("Brick");
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* first = a->AddComponent<MeshRenderer>();
    auto* second = b->AddComponent<MeshRenderer>();
    first->SetSharedMaterial(&shared);
    second->SetSharedMaterial(&shared);
    Material* own = first->material();
    ASSERT_NE(own, &shared);
    EXPECT_EQ(first->material(), own) << "the copy is made once";
    EXPECT_EQ(own->name(), "Brick (Instance)");
    own->SetColor(Color::red);
    EXPECT_EQ(second->sharedMaterial(), &shared);
    EXPECT_EQ(shared.color(), Color::white);
    EXPECT_EQ(first->sharedMaterial(), own);
    first->SetMaterial(&shared);
    EXPECT_EQ(first->sharedMaterial(), &shared) << "assigning keeps the material as is";
}

TEST_F(RenderComponents, MainIsTheTaggedEnabledCamera) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* plain = a->AddComponent<Camera>();
    auto* tagged = b->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), plain) << "without a tag, the first enabled camera";
    b->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), plain);
    a->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderComponents, BoundsFollowTheTransform) {
    GameObject* object = GameObject::Create("Box");
    object->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Shared(PrimitiveType::Cube));
    auto* renderer = object->AddComponent<MeshRenderer>();
    object->transform().SetPosition({10, 0, 0});
    object->transform().SetLocalScale({2, 4, 2});
    object->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(renderer->localBounds().size(), Vector3::one);
    EXPECT_EQ(renderer->bounds().center, Vector3(10, 0, 0));
    EXPECT_EQ(renderer->bounds().size(), Vector3(2, 4, 2));
}

} // namespace
} // namespace Engine
