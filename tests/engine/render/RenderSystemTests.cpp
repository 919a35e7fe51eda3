/*
 * Checks how scenes of cameras, renderers, lights and materials turn into pixels and device calls.
 * One group draws real frames and reads single pixels back, another exercises components without
 * drawing, one compares bounds arithmetic bit by bit, and the last records the device calls of a
 * large scene and compares them with a stored log. Tests build objects through small helpers, then
 * call RenderFrame, Render or FrameLoop::Tick and look at the result. Scene, render settings and
 * render scale are static state shared between tests, so the fixtures reset what they use on both
 * sides of a test or after it.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
#include "engine/scene/Instantiate.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/GlFixture.h"
#include "tests/engine/render/RecordingDevice.h"

namespace Engine {
namespace {

// Red and green are members, not locals, because renderers hold plain pointers to them: TearDown
// resets the scene while both materials still exist, and they are destroyed only afterwards.
class RenderSystemGl : public GlFixture {
protected:
    void SetUp() override {
        // The base fixture comes up first and, in TearDown, goes down last, so everything done in
        // between has its graphics context.
        GlFixture::SetUp();
        Lifecycle::ResetAll();
        RenderSettings::Reset();
        red.SetColor(Color::red);
        green.SetColor(Color::green);
    }
    void TearDown() override {
        Lifecycle::ResetAll();
        RenderSettings::Reset();
        // The scale is static and outlives the test that changed it. Left at 2, for instance, it
        // would make the next test draw at another size.
        RenderSystem::SetRenderScale(1.0f);
        // Pooled textures have to go before the base fixture takes the context down.
        RenderTexture::ClearTemporaryPool();
        GlFixture::TearDown();
    }
    Camera* AddCamera(Vector3 position, Vector3 target) {
        GameObject* object = GameObject::Create("Camera");
        object->transform().SetPosition(position);
        object->transform().LookAt(target);
        auto* camera = object->AddComponent<Camera>();
        // A solid black clear makes each pixel without a shape read as 0, which the tests rely on
        // for background samples.
        camera->SetClearFlags(CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(Color::black);
        return camera;
    }
    MeshRenderer* AddShape(PrimitiveType type, Vector3 position, Material* material) {
        GameObject* object = GameObject::Create("Shape");
        object->transform().SetPosition(position);
        // The mesh is the shared primitive, so shapes of one type use the same Mesh; a test must
        // not edit it.
        object->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Shared(type));
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(material);
        return renderer;
    }
    // Reads one pixel of whichever target is active and keeps the first of its four bytes, so a
    // test for green has to index the result of ReadPixels itself.
    static uint8_t RedAt(int x, int y) { return Graphics::ReadPixels(x, y, 1, 1)[0]; }

    Material red{Shader::Find("Unlit/Color")};
    Material green{Shader::Find("Unlit/Color")};
};

TEST_F(RenderSystemGl, ACameraIntoATextureSeesTheRedQuadAtItsCentre) {
    Camera* camera = AddCamera({0, 0, -2}, Vector3::zero);
    AddShape(PrimitiveType::Quad, Vector3::zero, &red);
    RenderTexture target(32, 32, 24);
    camera->SetTargetTexture(&target);
    // With the camera disabled, the explicit Render call is what draws, which shows that a camera
    // can be rendered by hand without being part of the frame.
    camera->SetEnabled(false);
    camera->Render();
    // ReadPixels reads the active target, so the texture has to be made active first. In a 32 by
    // 32 target, 16,16 is the middle of the quad and 0,0 is a corner that shows only the
    // background.
    RenderTexture::SetActive(&target);
    EXPECT_EQ(RedAt(16, 16), 255);
    EXPECT_EQ(RedAt(0, 0), 0);
    // Goes back to the screen before the local texture is destroyed, so the active target does not
    // point at a dead object.
    RenderTexture::SetActive(nullptr);
}

TEST_F(RenderSystemGl, CamerasDrawByDepthAndHonourTheirRectAndMask) {
    Camera* back = AddCamera({0, 0, -2}, Vector3::zero);
    Camera* front = AddCamera({0, 0, -2}, Vector3::zero);
    // The higher depth draws later, although both cameras stand in the same place. The front
    // camera also clears to black, so the red sample on the left survives only if that clear stays
    // inside its rect, the right half.
    front->SetDepth(1);
    back->SetDepth(0);
    front->SetRect(Rect(0.5f, 0, 0.5f, 1));
    front->SetCullingMask(1 << 3);
    MeshRenderer* quad = AddShape(PrimitiveType::Quad, Vector3::zero, &red);
    // At z -0.1 the green quad is nearer to the cameras than the red one and would hide it. The
    // left sample is red only because the back camera's mask, 1 << 0, leaves out layer 3.
    MeshRenderer* onLayer3 = AddShape(PrimitiveType::Quad, {0, 0, -0.1f}, &green);
    onLayer3->gameObject().SetLayer(3);
    back->SetCullingMask(1 << 0);
    RenderSystem::RenderFrame();
    EXPECT_EQ(Graphics::ReadPixels(28, 32, 1, 1), (std::vector<uint8_t>{255, 0, 0, 255})) << "left: back camera";
    EXPECT_EQ(Graphics::ReadPixels(36, 32, 1, 1), (std::vector<uint8_t>{0, 255, 0, 255})) << "right: front camera";

    // The same two samples are taken again with one quad switched off through its component and
    // the other through its object; both must fall back to the black background.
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
    // The light travels towards negative x, so it strikes the cube's positive x face head on and
    // only grazes the face at negative z.
    sun->transform().SetRotation(Quaternion::LookRotation(Vector3::left));
    auto* light = sun->AddComponent<Light>();
    light->SetType(LightType::Directional);
    // Without this, ambient light would brighten the unlit face and the exact 0 expected there
    // could not hold.
    RenderSettings::SetAmbientLight(Color::black);
    RenderSystem::RenderFrame();
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    // The two points are the centres of the cube's faces at x 0.5 and z -0.5. The camera at 2.5,
    // 1.5, -2.5 sees both, and projecting them gives the pixels to sample without working out the
    // perspective by hand.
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
    // The centre must be red and the corner black as at full scale; a half-size picture left
    // unstretched would not put the quad's middle at 32,32.
    EXPECT_EQ(RedAt(32, 32), 255);
    EXPECT_EQ(RedAt(1, 1), 0);
    // Too large a scale is clamped, not refused: 5 is stored as 2.
    RenderSystem::SetRenderScale(5.0f);
    EXPECT_FLOAT_EQ(RenderSystem::renderScale(), 2.0f);
}

TEST_F(RenderSystemGl, InstalledHooksDrawEachFrameAndCaptureAtItsEnd) {
    AddCamera({0, 0, -2}, Vector3::zero);
    MeshRenderer* quad = AddShape(PrimitiveType::Quad, Vector3::zero, &red);
    {
        // The hooks live as long as this object, and the inner block exists to end them before the
        // last part of the test.
        const RenderHooks hooks = RenderSystem::Install(false);
        FrameLoop::Tick(0.02f);
        EXPECT_EQ(RedAt(32, 32), 255);
        quad->SetSharedMaterial(&green);
        // The request only queues a capture. The folder does not exist, so serving it must fail,
        // which lets the test see that a failed capture is reported once and still taken off the
        // queue.
        ScreenCapture::CaptureScreenshot("/nonexistent-dir/shot.png");
        // Starts after the request, so the single error counted comes from the tick that serves
        // it.
        LogCapture log;
        FrameLoop::Tick(0.02f);
        EXPECT_EQ(Graphics::ReadPixels(32, 32, 1, 1)[1], 255);
        EXPECT_FALSE(ScreenCapture::hasPending()) << "served at the end of the frame";
        EXPECT_EQ(log.Count(LogType::Error), 1u);
    }
    // The material changes to red but the pixel must stay green: a tick without hooks leaves the
    // picture of the frame before.
    quad->SetSharedMaterial(&red);
    FrameLoop::Tick(0.02f);
    EXPECT_EQ(Graphics::ReadPixels(32, 32, 1, 1), (std::vector<uint8_t>{0, 255, 0, 255}))
        << "the last frame stays: no drawing once the hooks are gone";
    // The loop's state is static and the fixture does not reset it, so this test does so itself.
    FrameLoop::Reset();
}

// Has no graphics fixture, because these tests look at component state and never render a frame.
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
    // Reading material() has a side effect: it replaces the renderer's shared material with a
    // private copy. Code that only wants to look should read sharedMaterial(), which makes none.
    Material* own = first->material();
    ASSERT_NE(own, &shared);
    EXPECT_EQ(first->material(), own) << "the copy is made once";
    EXPECT_EQ(own->name(), "Brick (Instance)");
    // Colouring the copy must leave the original white, since the second renderer still uses it.
    own->SetColor(Color::red);
    EXPECT_EQ(second->sharedMaterial(), &shared);
    EXPECT_EQ(shared.color(), Color::white);
    EXPECT_EQ(first->sharedMaterial(), own);
    first->SetMaterial(&shared);
    EXPECT_EQ(first->sharedMaterial(), &shared) << "assigning keeps the material as is";
}

// A renderer keeps its first few materials inside itself and longer lists on the heap: every length, and
// every change of length across that line, keeps each slot, its own copy and a clone's copy of it.
TEST_F(RenderComponents, MaterialListsOfAnyLengthKeepEverySlot) {
    std::vector<std::unique_ptr<Material>> pool;
    for (int i = 0; i < 6; ++i) {
        pool.push_back(std::make_unique<Material>(Shader::Find("Lit")));
        pool.back()->SetName("M" + std::to_string(i));
    }
    // Stands for an empty slot in the lists below; list() turns it into a null pointer and the
    // other numbers into pool entries.
    constexpr int None = -1;
    auto list = [&](const std::vector<int>& picks) {
        std::vector<Material*> materials;
        for (int pick : picks) {
            materials.push_back(pick == None ? nullptr : pool[static_cast<size_t>(pick)].get());
        }
        return materials;
    };
    struct Case {
        std::vector<int> first, second;
    };
    // The pairs grow, shrink, empty and refill the list: lengths go 0 to 1, 2 to 3, 5 to 1, 1 to
    // 0, 3 to 2 and 4 to 4. Two of them also hold null slots, which must keep their place.
    for (const Case& c : {Case{{}, {0}}, Case{{0, 1}, {2, 3, 4}}, Case{{0, 1, 2, 3, 4}, {5}}, Case{{1}, {}},
                          Case{{0, None, 2}, {3, None}}, Case{{None, 1, 2, 3}, {4, 5, 0, 1}}}) {
        SCOPED_TRACE(::testing::PrintToString(c.first) + " then " + ::testing::PrintToString(c.second));
        auto* renderer = GameObject::Create("Parts")->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterials(list(c.first));
        EXPECT_EQ(renderer->sharedMaterials(), list(c.first));
        renderer->SetSharedMaterials(list(c.second));
        std::vector<Material*> expected = list(c.second);
        EXPECT_EQ(renderer->sharedMaterials(), expected);
        EXPECT_EQ(renderer->sharedMaterial(), expected.empty() ? nullptr : expected[0]);

        // Setting the single material writes slot 0 and keeps the rest: materials 2, 3, 4 become
        // 5, 3, 4. On an empty list it makes one slot, which is why the expected list gets an
        // entry first.
        renderer->SetSharedMaterial(pool[5].get());
        if (expected.empty()) {
            expected.push_back(nullptr);
        }
        expected[0] = pool[5].get();
        EXPECT_EQ(renderer->sharedMaterials(), expected) << "only the first slot changes";

        // Like material(), but for every slot: each material that is not null is swapped for a
        // copy, and from then on the shared list returns those copies.
        const std::vector<Material*> own = renderer->materials();
        ASSERT_EQ(own.size(), expected.size());
        EXPECT_EQ(renderer->materials(), own) << "copies are made once";
        EXPECT_EQ(renderer->sharedMaterials(), own);
        GameObject* copy = Instantiate(renderer->gameObject());
        const std::vector<Material*> cloned = copy->GetComponent<MeshRenderer>()->sharedMaterials();
        ASSERT_EQ(cloned.size(), own.size());
        for (size_t i = 0; i < own.size(); ++i) {
            SCOPED_TRACE(i);
            // An empty slot has nothing to copy and stays null in the renderer and in its clone.
            // The list 3, None reaches here with 5 in slot 0 and null in slot 1.
            if (expected[i] == nullptr) {
                EXPECT_EQ(own[i], nullptr);
                EXPECT_EQ(cloned[i], nullptr);
                continue;
            }
            ASSERT_NE(own[i], nullptr);
            EXPECT_NE(own[i], expected[i]);
            EXPECT_EQ(own[i]->name(), expected[i]->name() + " (Instance)");
            ASSERT_NE(cloned[i], nullptr);
            EXPECT_NE(cloned[i], own[i]) << "a clone owns its own copies";
            // The names are equal, so cloning must not add a second suffix: material 5 is "M5
            // (Instance)" in both.
            EXPECT_EQ(cloned[i]->name(), own[i]->name());
        }
    }
}

// The plain camera is created first, so it wins while no tag is set; the tag then outranks that
// order. A disabled component and an inactive object both take a camera out of the choice, and
// with none left the answer is null.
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
    // The transform changes after the renderer was added, so the world bounds have to follow it
    // and not keep what held at creation.
    object->transform().SetPosition({10, 0, 0});
    object->transform().SetLocalScale({2, 4, 2});
    object->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(renderer->localBounds().size(), Vector3::one);
    EXPECT_EQ(renderer->bounds().center, Vector3(10, 0, 0));
    // The unit cube scaled by 2, 4, 2 and turned 90 degrees about y swaps its x and z sides. Both
    // are 2, so the size stays 2, 4, 2, while the local bounds stay one on each side.
    EXPECT_EQ(renderer->bounds().size(), Vector3(2, 4, 2));
}

// The box every renderer's bounds and culling come from, worked four lanes at a time, is the scalar
// formula bit for bit: the centre through MultiplyPoint3x4, the extents as the sum of |m_ij| * e_j.
TEST(TransformBoundsLanes, EqualTheScalarFormulaToTheBit) {
    // Comparing bit patterns is stricter than comparing floats: it tells -0 from 0, and it lets a
    // NaN match an identical NaN, which == never does.
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    const Matrix4x4 rotated = Matrix4x4::TRS({10, -3, 0.1f}, Quaternion::Euler(33, -71, 12), {2, 0.3f, -5});
    Matrix4x4 odd = rotated;
    odd.m01 = -0.0f;
    odd.m12 = 1e30f; // its extent overflows to infinity
    // This element is in the translation column, so the NaN reaches the centre's z but not the
    // extents, which use only the first three columns.
    odd.m23 = std::numeric_limits<float>::quiet_NaN();
    // The scale by -1 checks that the extents use absolute values; without them they would come
    // out negative.
    const Matrix4x4 matrices[] = {Matrix4x4::identity, rotated, Matrix4x4::Scale({-1, -1, -1}), odd};
    // The second argument is the full size. The boxes include a flat one, a single point at
    // negative zero and one far from the origin, where rounding and signs differ most easily.
    const Bounds boxes[] = {Bounds({0, 0, 0}, {1, 1, 1}), Bounds({0.1f, -7.3f, 1e-7f}, {3, 0, 0.5f}),
                            Bounds({-0.0f, 0, 0}, {0, 0, 0}), Bounds({1e20f, 3, -2}, {1e19f, 1, 1})};
    for (const Matrix4x4& m : matrices) {
        for (const Bounds& local : boxes) {
            const Vector3 c = m.MultiplyPoint3x4(local.center);
            const Vector3 e = local.extents;
            // The order of the additions matters: float addition is not associative, so summing
            // the same three products in another order can change the last bit.
            const Vector3 extents{std::abs(m.m00) * e.x + std::abs(m.m01) * e.y + std::abs(m.m02) * e.z,
                                  std::abs(m.m10) * e.x + std::abs(m.m11) * e.y + std::abs(m.m12) * e.z,
                                  std::abs(m.m20) * e.x + std::abs(m.m21) * e.y + std::abs(m.m22) * e.z};
            // The constructor takes a size, hence the doubling. Multiplying by two is exact for
            // floats short of overflow, so it adds no rounding of its own.
            const Bounds expected(c, extents * 2.0f);
            const Bounds got = TransformBounds(m, local);
            const float want[] = {expected.center.x,  expected.center.y,  expected.center.z,
                                  expected.extents.x, expected.extents.y, expected.extents.z};
            const float have[] = {got.center.x,  got.center.y,  got.center.z,
                                  got.extents.x, got.extents.y, got.extents.z};
            for (int i = 0; i < 6; ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(bits(have[i]), bits(want[i]));
            }
        }
    }
}

// A crowd of what a frame has to sort out: many renderers over a few dozen materials, opaque and
// see-through ones, a queue override, property blocks, renderers that are disabled, inactive, on a
// masked layer or out of view, meshes of several parts with missing and extra materials, a hierarchy,
// more copies of one box than one instanced draw takes, and two cameras.
class RenderSystemRecorded : public ::testing::Test {
protected:
    void SetUp() override {
        Lifecycle::ResetAll();
        RenderSettings::Reset();
        // The device is in place before Build creates meshes, materials and the target texture,
        // and is the last thing released in TearDown.
        device = std::make_unique<Testing::RecordingDevice>();
        Build();
    }
    void TearDown() override {
        Lifecycle::ResetAll();
        RenderSettings::Reset();
        // Materials, mesh and target go only after the scene has been reset, because renderers and
        // the layer camera refer to them by plain pointer.
        materials.clear();
        parts.reset();
        target.reset();
        RenderTexture::ClearTemporaryPool();
        device.reset();
    }

    // The vector owns the material and the caller borrows it. Each one sits behind its own
    // unique_ptr, so the returned pointer stays valid when the vector grows.
    Material* NewMaterial(const char* shader, Color color) {
        materials.push_back(std::make_unique<Material>(Shader::Find(shader)));
        materials.back()->SetColor(color);
        return materials.back().get();
    }
    MeshRenderer* AddBox(Vector3 position, Material* material,
                         const Mesh* mesh = Primitives::Shared(PrimitiveType::Cube)) {
        GameObject* object = GameObject::Create("Box");
        object->transform().SetPosition(position);
        // SetSharedMesh wants a mutable pointer, while this helper accepts a const one.
        object->AddComponent<MeshFilter>()->SetSharedMesh(const_cast<Mesh*>(mesh));
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    // The scene must be the same on each run, so it holds no random values. The order of creation,
    // positions and materials all feed the recorded calls, so a change here can make the stored
    // log differ.
    void Build() {
        std::vector<Material*> lit;
        for (int i = 0; i < 24; ++i) {
            lit.push_back(NewMaterial(
                "Lit", Color(static_cast<float>(i) / 24.0f, 0.5f, 1.0f - static_cast<float>(i) / 48.0f, 1)));
        }
        std::vector<Material*> unlit;
        for (int i = 0; i < 4; ++i) {
            unlit.push_back(NewMaterial("Unlit/Color", Color(0.2f * static_cast<float>(i), 1, 0, 1)));
        }
        std::vector<Material*> glass;
        for (int i = 0; i < 3; ++i) {
            glass.push_back(NewMaterial("Lit/Transparent", Color(0, 0, 1, 0.25f * static_cast<float>(i + 1))));
        }
        glass.push_back(NewMaterial("Unlit/Transparent", Color(1, 1, 1, 0.5f)));
        Material* late = NewMaterial("Lit", Color::white);
        late->SetRenderQueue(2450);
        Material* bulk = NewMaterial("Lit", Color(0.3f, 0.3f, 0.3f, 1));

        MaterialPropertyBlock tint;
        tint.SetColor("_Color", Color(1, 0, 1, 1));
        for (int i = 0; i < 1200; ++i) {
            // Lays the boxes out in 30 rows of 40, with heights cycling through 0, 0.5 and 1. Box
            // 85 is in column 5 of row 2, at x -22.5, y 0.5, z 3.
            const Vector3 at{static_cast<float>(i % 40) * 1.5f - 30.0f, static_cast<float>(i % 3) * 0.5f,
                             static_cast<float>(i / 40) * 1.5f};
            // The first test that matches wins. Box 350 divides by both 50 and 7 and becomes
            // glass, entry 7 % 4 = 3; box 427 divides by 7 and 61 and takes unlit entry 3.
            Material* material = i % 50 == 0   ? glass[static_cast<size_t>(i / 50) % glass.size()]
                                 : i % 7 == 0  ? unlit[static_cast<size_t>(i) % unlit.size()]
                                 : i % 61 == 0 ? late
                                               : lit[static_cast<size_t>(i) % lit.size()];
            MeshRenderer* renderer = AddBox(at, material);
            // The four steps are different primes, and the product of any two is above 1200, so
            // apart from box 0, which gets all four treatments, no box gets more than one.
            if (i % 97 == 0) {
                renderer->SetPropertyBlock(tint);
            }
            if (i % 101 == 0) {
                renderer->SetEnabled(false);
            }
            if (i % 103 == 0) {
                renderer->gameObject().SetActive(false);
            }
            if (i % 89 == 0) {
                renderer->gameObject().SetLayer(5);
            }
        }
        // All of these share one mesh and one material, which makes them candidates for instancing
        // and long enough a run to need splitting.
        for (int i = 0; i < 1100; ++i) {
            AddBox({static_cast<float>(i % 50) - 25.0f, -3.0f, static_cast<float>(i / 50)}, bulk);
        }
        for (int i = 0; i < 20; ++i) {
            AddBox({static_cast<float>(i), 0, -300.0f}, lit[0]); // behind the camera
        }

        parts = std::make_unique<Mesh>("Parts");
        const Vector3 corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        parts->SetVertices(corners);
        // The mesh needs both parts declared before triangles are assigned to part 1. The two
        // triangles share the edge between corners 1 and 2 and together form a square.
        parts->SetSubMeshCount(2);
        const int first[] = {0, 1, 2};
        const int second[] = {2, 1, 3};
        parts->SetTriangles(first, 0);
        parts->SetTriangles(second, 1);
        // Three ways to match materials to a mesh of two parts: one for each, a null for the
        // first, and three where the last has no part to go with.
        AddBox({0, 2, 5}, nullptr, parts.get())->SetSharedMaterials(std::vector<Material*>{lit[1], lit[2]});
        AddBox({2, 2, 5}, nullptr, parts.get())->SetSharedMaterials(std::vector<Material*>{nullptr, lit[3]});
        AddBox({4, 2, 5}, nullptr, parts.get())->SetSharedMaterials(std::vector<Material*>{lit[4], unlit[0], lit[5]});
        // A renderer without a MeshFilter has no mesh, and the frame has to cope with it.
        GameObject::Create("No filter")->AddComponent<MeshRenderer>()->SetSharedMaterial(lit[6]);

        MeshRenderer* parent = AddBox({-5, 1, 8}, lit[7]);
        parent->transform().SetRotation(Quaternion::Euler(0, 30, 10));
        parent->transform().SetLocalScale({2, 1, 0.5f});
        MeshRenderer* child = AddBox({0, 0, 0}, lit[8]);
        // False keeps the child's local values instead of its world position. Its place then comes
        // from the parent: local 1, 2, 0 is scaled to 2, 2, 0, turned with the parent and moved by
        // -5, 1, 8.
        child->transform().SetParent(&parent->transform(), false);
        child->transform().SetLocalPosition({1, 2, 0});

        GameObject* sun = GameObject::Create("Sun");
        sun->transform().SetRotation(Quaternion::Euler(50, -30, 0));
        sun->AddComponent<Light>()->SetType(LightType::Directional);

        GameObject* eye = GameObject::Create("Camera");
        eye->transform().SetPosition({0, 30, -25});
        eye->transform().LookAt({0, 0, 20});
        auto* main = eye->AddComponent<Camera>();
        main->SetClearFlags(CameraClearFlags::SolidColor);
        // The two masks complement each other: this camera sees all layers but 5, the other only
        // 5, so a renderer can appear in one of the views but not in both.
        main->SetCullingMask(~(1 << 5));

        GameObject* layerEye = GameObject::Create("Layer camera");
        layerEye->transform().SetPosition({0, 10, -10});
        layerEye->transform().LookAt({0, 0, 10});
        auto* layerCamera = layerEye->AddComponent<Camera>();
        layerCamera->SetDepth(1);
        layerCamera->SetClearFlags(CameraClearFlags::Depth);
        layerCamera->SetCullingMask(1 << 5);
        target = std::make_unique<RenderTexture>(64, 32, 24);
        layerCamera->SetTargetTexture(target.get());
    }

    // Declared first, so that even without TearDown it would be destroyed after the members below.
    std::unique_ptr<Testing::RecordingDevice> device;
    std::vector<std::unique_ptr<Material>> materials;
    std::unique_ptr<Mesh> parts;
    std::unique_ptr<RenderTexture> target;
};

// The device calls of a frame of that crowd, written by the renderer as it was before its submit path
// was reworked for speed: the same draws in the same order with the same state and instances. With
// KAVI7_WRITE_FRAME_LOG set the test writes the file instead (only ever from a renderer known good).
TEST_F(RenderSystemRecorded, AFrameMakesTheSameDeviceCallsAsTheReferenceLog) {
    RenderSystem::RenderFrame(); // resources are made on first use; the second frame only draws
    // Drops the calls of the first frame, so the log holds exactly one frame.
    device->ClearLog();
    RenderSystem::RenderFrame();
    const std::string path = KAVI7_SOURCE_DIR "/tests/engine/render/data/frame-log.txt";
    if (std::getenv("KAVI7_WRITE_FRAME_LOG") != nullptr) {
        std::ofstream(path, std::ios::binary) << device->log();
        // Skipping keeps a run that wrote the file from counting as a passed comparison.
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "missing " << path;
    std::stringstream expected;
    expected << file.rdbuf();
    // Two empty logs would compare equal in the loop below, so an empty one fails here.
    ASSERT_FALSE(device->log().empty());
    // Line by line, so that a failure names the first call that differs.
    std::istringstream got(device->log());
    std::istringstream want(expected.str());
    std::string gotLine;
    std::string wantLine;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(got, gotLine));
        const bool wanted = static_cast<bool>(std::getline(want, wantLine));
        // Stops only when both logs have run out, so one log ending early does not end the
        // comparison.
        if (!more && !wanted) {
            break;
        }
        ASSERT_EQ(gotLine, wantLine) << "line " << line;
    }
    // Guards against a scene that shrinks to almost nothing or no longer has anything to cull, in
    // which case a matching log would prove little.
    EXPECT_GT(RenderSystem::lastStats().drawCalls, 50);
    EXPECT_GT(RenderSystem::lastStats().culled, 0);
}

} // namespace
} // namespace Engine
