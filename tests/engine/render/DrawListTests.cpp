/*
 * Renders small scenes through DrawList and checks the result in two ways: by reading pixels back
 * from a real GL context, and by comparing draw, instance and cull counts, on the null device
 * where no pixels are needed. The GL tests follow one path: Look sets up the camera and the view,
 * items are added, Execute draws them, then pixels or counters are read. Counts come from two
 * places: the list reports draw calls and culled items, while the device reports how many
 * instances reached it.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/CameraMath.h"
#include "engine/render/DrawList.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Primitives.h"
#include "tests/engine/render/GlFixture.h"

namespace Engine {
namespace {

// Adds a camera, a list and lighting to the GL fixture. GoogleTest builds a new fixture object for
// each test, so items and lights from one test do not leak into the next.
class DrawListGl : public GlFixture {
protected:
    // A 64x64 perspective view from `position` looking at `target`.
    RenderView Look(Vector3 position, Vector3 target) {
        // The matrices are kept in the camera member as well as in the returned view, because
        // PixelOf projects through that member. Look must therefore run before PixelOf, and a
        // second Look redirects later PixelOf calls to the new viewpoint.
        const Quaternion rotation = Quaternion::LookRotation(target - position);
        camera.worldToCamera = CameraMath::WorldToCameraMatrix(position, rotation);
        camera.projection = Matrix4x4::Perspective(60, 1, 0.3f, 100);
        // The same 64x64 size as the window GlFixture opens and the viewport set below, so a
        // projected point can be used directly as a back buffer pixel.
        camera.pixelRect = Rect(0, 0, 64, 64);
        RenderView view;
        view.view = camera.worldToCamera;
        view.projection = camera.projection;
        view.position = position;
        view.viewportWidth = 64;
        view.viewportHeight = 64;
        view.background = Color::black;
        return view;
    }
    // Projects a world point and truncates it to the pixel containing it. The read returns
    // whatever is frontmost there, so the point has to lie on a surface the camera can see.
    std::array<uint8_t, 4> PixelOf(Vector3 world) {
        const Vector3 screen = camera.WorldToScreenPoint(world);
        const auto pixel = Graphics::ReadPixels(static_cast<int>(screen.x), static_cast<int>(screen.y), 1, 1);
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }
    // Stores the raw mesh and material pointers, so both must outlive Execute. The worldBounds
    // field keeps its default; a test about culling or sorting has to fill it in.
    static DrawItem Item(const Mesh* mesh, Material* material, const Matrix4x4& model = Matrix4x4::identity) {
        DrawItem item;
        item.mesh = mesh;
        item.material = material;
        item.localToWorld = model;
        return item;
    }

    CameraMath camera;
    DrawList list;
    LightingState lighting;
};

TEST_F(DrawListGl, AnUnlitRedQuadFillsTheCentrePixel) {
    // From a distance of 2 with a 60 degree view, half the view height is 2 * tan(30) = 1.155. The
    // quad's half size of 0.5 thus covers about 14 pixels either side of the centre: pixel 32 is
    // inside it and pixel 0 is not.
    const RenderView view = Look({0, 0, -2}, Vector3::zero);
    Material red(Shader::Find("Unlit/Color"));
    red.SetColor(Color::red);
    list.Add(Item(Primitives::Shared(PrimitiveType::Quad), &red));
    list.Execute(view, lighting);
    EXPECT_EQ(Graphics::ReadPixels(32, 32, 1, 1), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Graphics::ReadPixels(0, 0, 1, 1)[0], 0) << "outside the quad";

    // The list is emptied so that it holds just the quad added for the second view. Reading 0
    // afterwards also needs Execute to clear away the red left by the first view.
    list.Clear();
    const RenderView behind = Look({0, 0, 2}, Vector3::zero);
    list.Add(Item(Primitives::Shared(PrimitiveType::Quad), &red));
    list.Execute(behind, lighting);
    EXPECT_EQ(Graphics::ReadPixels(32, 32, 1, 1)[0], 0) << "the quad's back face is culled";
}

TEST_F(DrawListGl, ALitBoxIsBrighterOnTheSideFacingTheLight) {
    // From this corner both the +x and the -z face are visible. The light travels along -x, so it
    // hits the +x face head on and is perpendicular to the -z face's normal, adding nothing there:
    // 0.1 * 0.8 * 255 = 20.4 remains.
    const RenderView view = Look({2.5f, 1.5f, -2.5f}, Vector3::zero);
    Material grey(Shader::Find("Lit"));
    grey.SetColor(Color(0.8f, 0.8f, 0.8f, 1));
    lighting.ambient = Color(0.1f, 0.1f, 0.1f, 1);
    lighting.AddDirectional({Vector3(-1, 0, 0), Color::white}); // shines onto the +x face
    list.Add(Item(Primitives::Shared(PrimitiveType::Cube), &grey));
    list.Execute(view, lighting);
    const auto lit = PixelOf({0.5f, 0, 0});
    const auto shaded = PixelOf({0, 0, -0.5f});
    EXPECT_GT(lit[0], 150);
    EXPECT_NEAR(shaded[0], 0.1f * 0.8f * 255, 3) << "the -z face gets ambient light only";
}

TEST_F(DrawListGl, APointLightLightsOnlyWhatIsInRange) {
    const RenderView view = Look({0, 12, -0.01f}, Vector3::zero);
    Material ground(Shader::Find("Lit"));
    lighting.ambient = Color::black;
    // With the light 1 above the ground and a range of 3, the lit circle has a radius of sqrt(9 -
    // 1) = 2.83. The point at x = 2 is 2.24 from the light and lit; x = 3.2 is 3.35 away and z =
    // -4 is 4.12 away, so both stay black.
    lighting.AddPoint({Vector3(0, 1, 0), 3.0f, Color::white});
    list.Add(Item(Primitives::Shared(PrimitiveType::Plane), &ground));
    list.Execute(view, lighting);
    EXPECT_GT(PixelOf({0, 0, 0})[0], 100);
    EXPECT_GT(PixelOf({2, 0, 0})[0], 0);
    EXPECT_EQ(PixelOf({3.2f, 0, 0})[0], 0) << "just beyond the range";
    EXPECT_EQ(PixelOf({0, 0, -4})[0], 0);
}

TEST_F(DrawListGl, RepeatedMeshesShareOneInstancedDrawUnlessABlockSetsThemApart) {
    const RenderView view = Look({0, 30, -0.01f}, Vector3::zero);
    Material a(Shader::Find("Unlit/Color"));
    Material b(Shader::Find("Unlit/Color"));
    b.SetColor(Color::green);
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::blue);
    const Mesh* cube = Primitives::Shared(PrimitiveType::Cube);
    // Even cubes use one material and odd ones the other, so neighbours in the list never match
    // and batching has to regroup them. That gives 50 + 50 instances in two draws, and the tinted
    // cube makes a third draw and the 101st instance.
    for (int i = 0; i < 100; ++i) {
        list.Add(
            Item(cube, i % 2 == 0 ? &a : &b, Matrix4x4::Translate({static_cast<float>(i % 10) - 5, 0, i / 10.0f - 5})));
    }
    // Raised to y = 2 so that it stands above the grid; its top face is then at 2.5, the height
    // sampled below.
    DrawItem tinted = Item(cube, &a, Matrix4x4::Translate({0, 2, 0}));
    tinted.block = &block;
    list.Add(tinted);
    list.Execute(view, lighting);
    EXPECT_EQ(list.stats().drawCalls, 3);
    EXPECT_EQ(device->stats().instances, 101);
    EXPECT_EQ(PixelOf({0, 2.5f, 0})[2], 255) << "the block's colour replaced the material's";
}

TEST_F(DrawListGl, ItemsOutsideTheViewAreCulled) {
    const RenderView view = Look({0, 0, -5}, Vector3::zero);
    Material m(Shader::Find("Unlit/Color"));
    const Mesh* cube = Primitives::Shared(PrimitiveType::Cube);
    DrawItem seen = Item(cube, &m);
    seen.worldBounds = Bounds(Vector3::zero, Vector3::one);
    // The camera sits at z = -5 looking towards +z, so a box around z = -20 is wholly behind it.
    DrawItem behind = Item(cube, &m, Matrix4x4::Translate({0, 0, -20}));
    behind.worldBounds = Bounds({0, 0, -20}, Vector3::one);
    list.Add(seen);
    list.Add(behind);
    list.Execute(view, lighting);
    EXPECT_EQ(list.stats().culled, 1);
    EXPECT_EQ(device->stats().instances, 1);
}

TEST_F(DrawListGl, SkyboxClearDrawsTheSkyBehindEverything) {
    // Looking 45 degrees up with a 60 degree view covers 15 to 75 degrees above the horizontal, so
    // the sampled column shows only sky. The list is empty: the colour can come from nothing but
    // the skybox.
    RenderView view = Look({0, 0, 0}, {0, 1, 1});
    Material sky(Shader::Find("Skybox/Procedural"));
    sky.SetColor("_SkyTint", Color(0, 0, 1, 1));
    sky.SetFloat("_SunSize", 0);
    view.clearFlags = CameraClearFlags::Skybox;
    view.skybox = &sky;
    list.Execute(view, lighting);
    const auto up = Graphics::ReadPixels(32, 63, 1, 1);
    EXPECT_GT(up[2], 200);
    EXPECT_LT(up[0], 120);
}

TEST_F(DrawListGl, SeeThroughItemsDrawFarthestFirstWhateverOrderTheyCameIn) {
    const RenderView view = Look({0, 0, -4}, Vector3::zero);
    Material red(Shader::Find("Lit/Transparent"));
    red.SetColor(Color(1, 0, 0, 0.5f));
    Material green(Shader::Find("Lit/Transparent"));
    green.SetColor(Color(0, 1, 0, 0.5f));
    const Mesh* quad = Primitives::Shared(PrimitiveType::Quad);
    DrawItem nearGreen = Item(quad, &green, Matrix4x4::Translate({0, 0, -1}));
    nearGreen.worldBounds = Bounds({0, 0, -1}, Vector3::zero); // placed for the sort, never culled
    DrawItem farRed = Item(quad, &red, Matrix4x4::Translate({0, 0, 1}));
    farRed.worldBounds = Bounds({0, 0, 1}, Vector3::zero);
    list.Add(nearGreen); // the near one first
    list.Add(farRed);
    // White ambient and no lights leave the material colours undimmed. Half-transparent red over
    // black gives (0.5, 0, 0), and green over that gives (0.25, 0.5, 0). In the opposite order red
    // would be the stronger channel.
    lighting.ambient = Color::white;
    list.Execute(view, lighting);
    const auto pixel = Graphics::ReadPixels(32, 32, 1, 1);
    EXPECT_GT(pixel[1], pixel[0]) << "green, nearer, was blended over red";
    EXPECT_GT(pixel[0], 0) << "red still shows through";
}

// Hundreds of materials spread ids over several bytes of the sort key; equal ones still end up together.
TEST(DrawListNull, ItemsOfOneMaterialBatchTogetherAmongHundreds) {
    auto device = RenderDevice::Boot(RenderBackend::Null);
    std::vector<std::unique_ptr<Material>> materials;
    for (int i = 0; i < 700; ++i) {
        materials.push_back(std::make_unique<Material>(Shader::Find(i % 3 == 0 ? "Unlit/Color" : "Lit")));
    }
    DrawList list;
    DrawItem item;
    item.mesh = Primitives::Shared(PrimitiveType::Cube);
    // Going through all the materials once per round puts equal ones 700 items apart, so they can
    // share a draw only if the list sorts them together: 700 draws of 3 instances, 2100 in total.
    for (int round = 0; round < 3; ++round) {
        for (auto& material : materials) {
            item.material = material.get();
            list.Add(item);
        }
    }
    RenderView view;
    view.projection = Matrix4x4::Perspective(60, 1, 0.3f, 100);
    view.view = CameraMath::WorldToCameraMatrix({0, 0, -5}, Quaternion::identity);
    list.Execute(view, {});
    EXPECT_EQ(list.stats().drawCalls, 700);
    EXPECT_EQ(device->stats().instances, 2100);
}

TEST(DrawListNull, DrawsAreCountedWithoutAGpu) {
    auto device = RenderDevice::Boot(RenderBackend::Null);
    Material m(Shader::Find("Lit"));
    DrawList list;
    DrawItem item;
    item.mesh = Primitives::Shared(PrimitiveType::Cube);
    item.material = &m;
    list.Add(item);
    // The same item added twice is not merged into one: it becomes two instances of a single draw.
    list.Add(item);
    RenderView view;
    view.projection = Matrix4x4::Perspective(60, 1, 0.3f, 100);
    view.view = CameraMath::WorldToCameraMatrix({0, 0, -5}, Quaternion::identity);
    list.Execute(view, {});
    EXPECT_EQ(list.stats().drawCalls, 1);
    EXPECT_EQ(device->stats().instances, 2);
}

// Boxes all around the edges of the view, small and large, flat and empty: the list culls exactly those
// that lie wholly outside one of the six clip planes, as the plane test reads one plane at a time.
TEST(DrawListNull, CullsExactlyTheBoxesOutsideAClipPlane) {
    auto device = RenderDevice::Boot(RenderBackend::Null);
    Material m(Shader::Find("Lit"));
    RenderView view;
    view.projection = Matrix4x4::Perspective(50, 1.6f, 0.3f, 40);
    view.view = CameraMath::WorldToCameraMatrix({0.5f, 1, -5}, Quaternion::Euler(10, 20, 0));
    // A point is inside when each of its clip x, y and z lies between -w and w. Adding a row of
    // the combined matrix to the w row, or subtracting it, turns these six conditions into world
    // space planes with their positive side inward.
    const Matrix4x4 clip = view.projection * view.view;
    const Vector4 r0 = clip.GetRow(0), r1 = clip.GetRow(1), r2 = clip.GetRow(2), r3 = clip.GetRow(3);
    const Vector4 planes[] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    auto outside = [&](const Bounds& b) {
        for (const Vector4& p : planes) {
            // The reach is how far the box extends along the plane's normal, so the sum below is
            // the value at its innermost corner. For plane (1, 0, 0, 5) and a centre at x = -6, an
            // extent of 0.5 gives -0.5, which is outside; an extent of 1 gives 0, which is kept.
            // The planes need no normalising, since only the sign counts.
            const float reach = std::abs(p.x) * b.extents.x + std::abs(p.y) * b.extents.y + std::abs(p.z) * b.extents.z;
            if (p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w + reach < 0.0f) {
                return true;
            }
        }
        return false;
    };
    DrawList list;
    DrawItem item;
    item.mesh = Primitives::Shared(PrimitiveType::Cube);
    item.material = &m;
    int expectedCulled = 0;
    int count = 0;
    // The grid has 21 * 11 * 15 positions with 4 sizes each, 13860 boxes, and runs from behind the
    // camera to beyond the far plane at 40.
    for (int x = -30; x <= 30; x += 3) {
        for (int y = -20; y <= 20; y += 4) {
            for (int z = -8; z <= 48; z += 4) {
                for (const float size : {0.0f, 0.01f, 0.7f, 6.0f}) {
                    const Vector3 centre{static_cast<float>(x) * 0.37f, static_cast<float>(y) * 0.41f,
                                         static_cast<float>(z) * 0.93f};
                    item.worldBounds = Bounds(centre, {size, size * 0.5f, size == 0.0f ? 0.0f : 0.1f});
                    item.localToWorld = Matrix4x4::Translate(centre);
                    // A box with zero extents is exempt from culling, so it is expected to be
                    // drawn even when its centre is out of view.
                    const bool cullable = item.worldBounds.extents != Vector3::zero;
                    expectedCulled += cullable && outside(item.worldBounds) ? 1 : 0;
                    list.Add(item);
                    ++count;
                }
            }
        }
    }
    list.Execute(view, {});
    // Guards against a setup in which too few boxes are culled for the comparison to mean much.
    ASSERT_GT(expectedCulled, count / 4);
    ASSERT_LT(expectedCulled, count);
    EXPECT_EQ(list.stats().culled, expectedCulled);
    EXPECT_EQ(device->stats().instances, count - expectedCulled);
}

} // namespace
} // namespace Engine
