/*
 * Renders the ready-made test scene once into a 160x90 window and checks a few pixels for sky,
 * ground and box colours. Expected positions come from the scene's own camera, which projects
 * world points to the pixels that are sampled, so the checks follow the camera if it moves.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/TestScene.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/GlFixture.h"

namespace Engine {
namespace {

class TestSceneGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        Lifecycle::ResetAll();
    }
    void TearDown() override {
        // Scene objects go first, while the GL context that their resources may need still exists.
        Lifecycle::ResetAll();
        RenderSettings::Reset();
        GlFixture::TearDown();
    }
};

TEST_F(TestSceneGl, ShowsSkyGroundAndBoxes) {
    Open(160, 90);
    const TestScene scene = BuildTestScene();
    ASSERT_EQ(Camera::main(), scene.camera);
    RenderSystem::RenderFrame();
    const auto texture = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_NE(texture, nullptr);

    EXPECT_EQ(texture->width(), 160);
    EXPECT_EQ(texture->height(), 90);
    // Pixel rows count from the bottom, so 88 of 0 to 89 is just under the top edge.
    const Color sky = texture->GetPixel(80, 88);
    EXPECT_GT(sky.b, sky.r) << "the top row is sky";
    const Vector3 ground = scene.camera->WorldToScreenPoint({-6, 0, -4});
    const Color grass = texture->GetPixel(static_cast<int>(ground.x), static_cast<int>(ground.y));
    EXPECT_GT(grass.g, grass.b) << "the ground is green";
    const Vector3 box = scene.camera->WorldToScreenPoint(scene.boxes[0]->transform().position());
    const Color red = texture->GetPixel(static_cast<int>(box.x), static_cast<int>(box.y));
    // Lighting changes the exact shade, so only the ratio between channels is checked.
    EXPECT_GT(red.r, red.g * 1.5f) << "the first box is red";
    EXPECT_GE(RenderSystem::lastStats().drawCalls, 2);
}

} // namespace
} // namespace Engine
