/*
 * Draws discs, particles, trails and decals with RenderSystem::RenderFrame and compares single
 * pixels with exact colours. A test adds a camera, sets up an effect, renders, and then asks
 * PixelOf for the pixel where a world point lands. Settings are changed and the frame rendered
 * again within one test, so it also shows that an effect picks up changes after its first draw.
 * Scene objects, frame time and render settings are global, and the fixture resets them on both
 * sides of each test.
 */
#include <gtest/gtest.h>

#include "engine/image/Texture2D.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/effects/DecalProjector.h"
#include "engine/render/effects/Disc.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/render/effects/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/GlFixture.h"

namespace Engine {
namespace {

// The effects drawn for real through the cameras' render path, read back from the 64x64 back buffer.
class EffectsGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        Lifecycle::ResetAll();
        FrameLoop::Reset();
        RenderSettings::Reset();
    }
    void TearDown() override {
        // Objects are destroyed before the base class takes down GL, so components can still
        // release what they hold there.
        Lifecycle::ResetAll();
        FrameLoop::Reset();
        RenderSettings::Reset();
        GlFixture::TearDown();
    }
    // Also stores the camera in the fixture, which PixelOf needs. Against the black background, a
    // point that nothing covers reads as (0, 0, 0, 255).
    Camera* AddCamera(Vector3 position, Vector3 target) {
        GameObject* object = GameObject::Create("Camera");
        object->transform().SetPosition(position);
        object->transform().LookAt(target);
        camera = object->AddComponent<Camera>();
        camera->SetClearFlags(CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(Color::black);
        return camera;
    }
    // Projects the point with the current camera and reads the one pixel it falls in, fractions
    // cut off. Depth is ignored: the result is whatever was drawn frontmost along that line. It
    // must follow AddCamera and a rendered frame.
    std::vector<uint8_t> PixelOf(Vector3 world) const {
        const Vector3 screen = camera->WorldToScreenPoint(world);
        return Graphics::ReadPixels(static_cast<int>(screen.x), static_cast<int>(screen.y), 1, 1);
    }
    static std::vector<uint8_t> Rgba(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255}; }

    Camera* camera = nullptr;
};

TEST_F(EffectsGl, AHalfDiscDrawsOnlyItsArcInItsColour) {
    AddCamera({0, 0, -3}, Vector3::zero);
    auto* disc = GameObject::Create("Disc")->AddComponent<Disc>();
    disc->SetRadius(1.0f);
    // Angles run counter-clockwise from +x, so 0 to pi covers positive y.
    disc->SetArcEndRadians(Mathf::PI); // the upper half
    disc->SetColor(Color::green);
    RenderSystem::RenderFrame();
    EXPECT_EQ(PixelOf({0, 0.5f, 0}), Rgba(0, 255, 0));
    EXPECT_EQ(PixelOf({0, -0.5f, 0}), Rgba(0, 0, 0)) << "beyond the arc's end";
    EXPECT_EQ(PixelOf({0, 1.3f, 0}), Rgba(0, 0, 0)) << "outside the radius";

    disc->SetType(DiscType::Ring);
    // The band is only 0.2 thick and lies near the radius of 1, so the point at 0.5 is now in the
    // hole while the one at 1.0 is painted.
    disc->SetThickness(0.2f);
    RenderSystem::RenderFrame();
    EXPECT_EQ(PixelOf({0, 0.5f, 0}), Rgba(0, 0, 0)) << "a ring leaves its middle empty";
    EXPECT_EQ(PixelOf({0, 1.0f, 0}), Rgba(0, 255, 0));
}

TEST_F(EffectsGl, ParticlesDrawAsCameraFacingQuadsWhereTheyAre) {
    AddCamera({3, 0, 0}, Vector3::zero); // looking along -x: a flat quad in XY would be edge-on
    auto* system = GameObject::Create("Particles")->AddComponent<ParticleSystem>();
    // With no speed, shape or emission rate, the one particle emitted below stays exactly where
    // the object was at that moment.
    system->main().startSpeed = 0.0f;
    system->main().startSize = 1.0f;
    system->main().startColor = Color::red;
    system->main().simulationSpace = ParticleSystemSimulationSpace::World;
    system->shape().enabled = false;
    system->emission().rateOverTime = 0.0f;
    system->transform().SetPosition({0, 0, 0.8f});
    // One tick wakes the system before Emit is called.
    FrameLoop::Tick(0.1f);
    system->Emit(1);
    // Moving the object after the emission tells the spaces apart: if the particle followed the
    // object, it would now be drawn at z = 0.8 - 5.8 = -5 instead of 0.8.
    system->transform().SetPosition({0, 0, -5});
    RenderSystem::RenderFrame();
    EXPECT_EQ(PixelOf({0, 0, 0.8f}), Rgba(255, 0, 0)) << "drawn at its world position, facing the camera";
    // The mirrored point catches a flipped axis.
    EXPECT_EQ(PixelOf({0, 0, -0.8f}), Rgba(0, 0, 0));

    Material tint(Shader::Find("Particles"));
    tint.SetColor(Color(0, 1, 1, 1));
    system->SetSharedMaterial(&tint);
    RenderSystem::RenderFrame();
    EXPECT_EQ(PixelOf({0, 0, 0.8f}), Rgba(0, 0, 0)) << "the material's colour tints the particle's (red × cyan)";
    // Yellow lets red through: (1, 0, 0) times (1, 1, 0) is (1, 0, 0).
    tint.SetColor(Color(1, 1, 0, 1));
    RenderSystem::RenderFrame();
    EXPECT_EQ(PixelOf({0, 0, 0.8f}), Rgba(255, 0, 0));

    system->Clear();
    RenderSystem::RenderFrame();
    EXPECT_EQ(PixelOf({0, 0, 0.8f}), Rgba(0, 0, 0));
}

TEST_F(EffectsGl, ATrailDrawsAlongItsPathAndNothingOnceCleared) {
    AddCamera({0, 5, 0}, Vector3::zero); // from above; the ribbon widens sideways as seen from here
    // Looking straight down is parallel to the usual up vector, which leaves LookAt's roll
    // undefined. The explicit rotation fixes it, with world +z pointing up on screen.
    camera->transform().SetRotation(Quaternion::Euler(90, 0, 0));
    auto* trail = GameObject::Create("Trail")->AddComponent<TrailRenderer>();
    trail->SetStartColor(Color::blue);
    trail->SetEndColor(Color::blue);
    trail->SetStartWidth(0.5f);
    trail->SetEndWidth(0.5f);
    // Nine stops from -2 to 2, and 0.5 is exact in binary, so the last one is reached. The tick
    // after each move lets the trail record the new position.
    for (float x = -2.0f; x <= 2.0f; x += 0.5f) {
        trail->transform().SetPosition({x, 0, 0});
        FrameLoop::Tick(0.02f);
    }
    RenderSystem::RenderFrame();
    EXPECT_EQ(PixelOf({-1, 0, 0}), Rgba(0, 0, 255));
    // The ribbon reaches only 0.25 to either side of its path.
    EXPECT_EQ(PixelOf({-1, 0, 1}), Rgba(0, 0, 0));
    trail->Clear();
    trail->SetEmitting(false);
    RenderSystem::RenderFrame();
    EXPECT_EQ(PixelOf({-1, 0, 0}), Rgba(0, 0, 0));
}

TEST_F(EffectsGl, ADecalPaintsTheGroundInsideItsBox) {
    AddCamera({0, 5, 0}, Vector3::zero);
    // Set explicitly for the same reason as in the trail test: LookAt has no defined roll when
    // looking straight down.
    camera->transform().SetRotation(Quaternion::Euler(90, 0, 0));
    Material decalMaterial(Shader::Find("Decal"));
    decalMaterial.SetColor(Color::red);
    GameObject* object = GameObject::Create("Decal");
    // A size of 2 around this centre spans x 0 to 2, y -0.5 to 1.5 and z -1 to 1. Ground height 0
    // is therefore inside, as is the point (1.8, 0, 0.8) near a corner.
    object->transform().SetPosition({1, 0.5f, 0});
    object->transform().SetRotation(Quaternion::Euler(90, 0, 0)); // projecting down
    auto* decal = object->AddComponent<DecalProjector>();
    decal->SetMaterial(&decalMaterial);
    decal->SetSize({2, 2, 2});
    // A zero pivot centres the box on the object; the ranges above depend on it.
    decal->SetPivot(Vector3::zero);
    RenderSystem::RenderFrame();
    EXPECT_EQ(PixelOf({1, 0, 0}), Rgba(255, 0, 0));
    EXPECT_EQ(PixelOf({1.8f, 0, 0.8f}), Rgba(255, 0, 0));
    EXPECT_EQ(PixelOf({-1, 0, 0}), Rgba(0, 0, 0)) << "outside the box";
    // Width and height shrink to x 0.75 to 1.25 and z -0.25 to 0.25, while the depth of 2 still
    // reaches the ground.
    decal->SetSize({0.5f, 0.5f, 2});
    RenderSystem::RenderFrame();
    EXPECT_EQ(PixelOf({1.8f, 0, 0.8f}), Rgba(0, 0, 0));
}

TEST_F(EffectsGl, AShapeDrawnOnTopShowsThroughWhatStandsInFrontOfIt) {
    AddCamera({0, 0, -3}, Vector3::zero);
    Material wallMaterial(Shader::Find("Unlit/Color"));
    wallMaterial.SetColor(Color::red);
    GameObject* wall = GameObject::Create("Wall");
    // The wall's front face is 1.95 from the camera and the disc 3, so its half height of 0.5
    // hides the disc up to 0.5 * 3 / 1.95, about 0.77. The sample at 0.9 is clear of it and still
    // within the disc's radius.
    wall->transform().SetPosition({0, 0, -1});
    wall->transform().SetLocalScale({1, 1, 0.1f});
    wall->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Shared(PrimitiveType::Cube));
    wall->AddComponent<MeshRenderer>()->SetSharedMaterial(&wallMaterial);
    auto* disc = GameObject::Create("Disc")->AddComponent<Disc>();
    disc->SetRadius(1.0f);
    disc->SetColor(Color::green);
    RenderSystem::RenderFrame();
    EXPECT_EQ(PixelOf({0, 0, 0}), Rgba(255, 0, 0)) << "hidden behind the wall";
    EXPECT_EQ(PixelOf({0, 0.9f, 0}), Rgba(0, 255, 0)) << "above the wall";
    disc->SetDrawOnTop(true);
    RenderSystem::RenderFrame();
    EXPECT_EQ(PixelOf({0, 0, 0}), Rgba(0, 255, 0));
    // Switching back must bring the depth test back too.
    disc->SetDrawOnTop(false);
    RenderSystem::RenderFrame();
    EXPECT_EQ(PixelOf({0, 0, 0}), Rgba(255, 0, 0));
}

} // namespace
} // namespace Engine
