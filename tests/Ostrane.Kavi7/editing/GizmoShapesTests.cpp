/*
 * Renders gizmo rings and lines through a real camera and reads single pixels back to check where
 * the shapes land and in which colour. A red roof sits between the camera and the ground, so a
 * gizmo colour in a pixel proves that the shape was drawn over geometry nearer to the camera. The
 * tests build their shapes first, render one frame and only then sample, because the pixels come
 * from that finished frame. The camera that drew the frame also turns world points into pixel
 * positions.
 */
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/editing/GizmoShapes.h"
#include "engine/loop/FrameLoop.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/effects/Disc.h"
#include "engine/render/effects/Line.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/GlFixture.h"

namespace Ostrane::Kavi7::Editing {
namespace {

// Gizmo shapes drawn for real by a camera 6 above the ground looking straight down, under a red roof
// that covers the whole view 3 above the ground.
class GizmoShapesGl : public Engine::GlFixture {
protected:
    // Scene, frame loop and render settings are reached through static calls and outlive a test,
    // so they are cleared before the camera and roof are created.
    void SetUp() override {
        GlFixture::SetUp();
        Engine::Lifecycle::ResetAll();
        Engine::FrameLoop::Reset();
        Engine::RenderSettings::Reset();
        Engine::GameObject* object = Engine::GameObject::Create("Camera");
        object->transform().SetPositionAndRotation({0, 6, 0}, Engine::Quaternion::Euler(90, 0, 0));
        camera = object->AddComponent<Engine::Camera>();
        camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(Engine::Color::black);
        roofMaterial = std::make_unique<Engine::Material>(Engine::Shader::Find("Unlit/Color"));
        roofMaterial->SetColor(Engine::Color::red);
        Engine::GameObject* roof = Engine::GameObject::Create("Roof");
        roof->transform().SetPosition({0, 3, 0});
        roof->transform().SetLocalScale({12, 0.2f, 12});
        roof->AddComponent<Engine::MeshFilter>()->SetSharedMesh(
            Engine::Primitives::Shared(Engine::PrimitiveType::Cube));
        roof->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(roofMaterial.get());
    }
    void TearDown() override {
        Engine::Lifecycle::ResetAll();
        Engine::FrameLoop::Reset();
        Engine::RenderSettings::Reset();
        GlFixture::TearDown();
    }
    // Projects the point with the fixture's camera, cuts the result down to whole pixels and reads
    // a block of 1 by 1, which gives four bytes. It is only useful after RenderFrame.
    [[nodiscard]] std::vector<uint8_t> PixelOf(Engine::Vector3 world) const {
        const Engine::Vector3 screen = camera->WorldToScreenPoint(world);
        return Engine::Graphics::ReadPixels(static_cast<int>(screen.x), static_cast<int>(screen.y), 1, 1);
    }
    static std::vector<uint8_t> Rgba(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255}; }

    Engine::Camera* camera = nullptr;
    // The roof's renderer is given a plain pointer to this material, so the fixture owns it and
    // keeps it until TearDown has cleared the scene.
    std::unique_ptr<Engine::Material> roofMaterial;
};

TEST_F(GizmoShapesGl, FlatRingsAndLinesLieOnTheGroundAndShowThroughTheRoof) {
    Engine::GameObject& gizmo = *Engine::GameObject::Create("Gizmo");
    (void)GizmoShapes::AddFlatRing(gizmo.transform(), "Ring", 2.f, 0.5f, Engine::Color::green);
    (void)GizmoShapes::AddFlatLine(gizmo.transform(), "Line", {-1, 0, 0}, {1, 0, 0}, 0.5f, Engine::Color::blue);
    Engine::RenderSystem::RenderFrame();
    // This point and the next are both 2 from the centre, one along x and one along z. A ring
    // standing upright could not cover both.
    EXPECT_EQ(PixelOf({2, 0, 0}), Rgba(0, 255, 0)) << "the ring, seen from above";
    EXPECT_EQ(PixelOf({0, 0, -2}), Rgba(0, 255, 0));
    EXPECT_EQ(PixelOf({0.5f, 0, 0}), Rgba(0, 0, 255)) << "the line, lying flat";
    // At distance 1 the point is inside the ring, and it is 1 away from the line, which runs along
    // x at z = 0.
    EXPECT_EQ(PixelOf({0, 0, 1}), Rgba(255, 0, 0)) << "between them only the roof";
}

TEST_F(GizmoShapesGl, ASetOfShapesChangesColourTogether) {
    Engine::GameObject& gizmo = *Engine::GameObject::Create("Gizmo");
    GizmoShapeSet set;
    // Both shapes start white, so the green pixels below can only come from SetColor reaching each
    // of them.
    set.Add(GizmoShapes::AddFlatRing(gizmo.transform(), "Ring", 2.f, 0.5f, Engine::Color::white));
    set.Add(GizmoShapes::AddFlatLine(gizmo.transform(), "Line", {-1, 0, 0}, {1, 0, 0}, 0.5f, Engine::Color::white));
    set.SetColor(Engine::Color::green);
    EXPECT_EQ(set.color(), Engine::Color::green);
    Engine::RenderSystem::RenderFrame();
    EXPECT_EQ(PixelOf({2, 0, 0}), Rgba(0, 255, 0));
    EXPECT_EQ(PixelOf({0.5f, 0, 0}), Rgba(0, 255, 0));
}

} // namespace
} // namespace Ostrane::Kavi7::Editing
