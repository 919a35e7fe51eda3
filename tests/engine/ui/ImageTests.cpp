/*
 * Checks the meshes that Image and RawImage build and the way a Graphic's renderer colour fades.
 * The image tests set properties and then read mesh() without running a frame, so that call has to
 * reflect the latest setters. Two helpers reduce a mesh to numbers: the bounds show parts that
 * stick out or fall short, and the summed area shows gaps and overlaps. The fade tests depend on
 * time instead and move it by hand with FrameLoop::Tick.
 */
#include <algorithm>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "engine/image/Sprite.h"
#include "engine/image/Texture2D.h"
#include "engine/loop/FrameLoop.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine {
namespace {

struct Bounds2 {
    // The range starts inside out, so the first vertex replaces both ends. A mesh without vertices
    // leaves it that way, and xMax - xMin is then negative. Coordinates have to stay within ±1e9.
    float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
};

Bounds2 BoundsOf(const VertexHelper& mesh) {
    Bounds2 b;
    for (const UIVertex& v : mesh.vertices()) {
        b.xMin = std::min(b.xMin, v.position.x);
        b.yMin = std::min(b.yMin, v.position.y);
        b.xMax = std::max(b.xMax, v.position.x);
        b.yMax = std::max(b.yMax, v.position.y);
    }
    return b;
}

// Twice the covered area, from the triangles.
float AreaOf(const VertexHelper& mesh) {
    float area = 0;
    const auto v = mesh.vertices();
    const auto idx = mesh.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        // The cross product is twice the triangle's area, so halving it makes the sum the covered
        // area itself: a 200 × 100 quad gives 10000 + 10000. fabs makes the winding irrelevant,
        // and overlapping triangles count double.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

class ImageTest : public UiTest {
protected:
    Image* MakeImage(Vector2 size) {
        canvas = MakeCanvas();
        return Make<Image>("image", *canvas, size);
    }
    static std::shared_ptr<Sprite> SpriteOf(int width, int height, Vector4 border = Vector4::zero) {
        auto texture = std::make_shared<Texture2D>(width, height);
        return Sprite::Create(texture, Rect(0, 0, width, height), {0.5f, 0.5f}, 100.f, border);
    }
    Canvas* canvas = nullptr;
};

// No sprite is set, so filling has to work on the plain rectangle too. Its 2:1 shape matters for
// Radial90: at amount 0.5 a cut at a true 45° would cover 5000 or 15000 units, while the expected
// 10000 needs a cut along the diagonal.
TEST_F(ImageTest, FilledAreaFollowsTheAmountForEveryMethod) {
    Image* image = MakeImage({200, 100});
    image->SetType(Image::Type::Filled);
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, true}, {Image::FillMethod::Horizontal, 1, true},
        {Image::FillMethod::Vertical, 1, false},  {Image::FillMethod::Radial90, 0, true},
        {Image::FillMethod::Radial90, 2, false},  {Image::FillMethod::Radial180, 1, true},
        {Image::FillMethod::Radial360, 0, true},  {Image::FillMethod::Radial360, 3, false},
    };
    for (const Case& c : cases) {
        for (const float amount : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(testing::Message()
                         << static_cast<int>(c.method) << " origin " << c.origin << " amount " << amount);
            image->SetFillMethod(c.method);
            image->SetFillOrigin(c.origin);
            image->SetFillClockwise(c.clockwise);
            image->SetFillAmount(amount);
            EXPECT_NEAR(AreaOf(image->mesh()), 20000 * amount, 1.0f);
        }
    }
}

TEST_F(ImageTest, HorizontalFillFromTheRightKeepsTheRightPart) {
    Image* image = MakeImage({200, 100});
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Horizontal);
    image->SetFillOrigin(1);
    // The rectangle spans -100..100. A quarter of its width is 50, measured back from the right
    // edge, which leaves 50..100.
    image->SetFillAmount(0.25f);
    const Bounds2 b = BoundsOf(image->mesh());
    EXPECT_FLOAT_EQ(b.xMin, 50);
    EXPECT_FLOAT_EQ(b.xMax, 100);
    // An amount above the range is clamped when it is stored.
    image->SetFillAmount(7);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
}

TEST_F(ImageTest, SlicedKeepsCornersAndShrinksBordersThatDoNotFit) {
    Image* image = MakeImage({200, 100});
    image->SetSprite(SpriteOf(32, 32, {8, 8, 8, 8}));
    image->SetType(Image::Type::Sliced);
    // Nine patches of four vertices make 36; without the centre patch 8 × 4 = 32 remain.
    const VertexHelper& mesh = image->mesh();
    EXPECT_EQ(mesh.currentVertCount(), 36);
    // The first patch is the bottom-left corner: 8 units, uv 0..0.25.
    EXPECT_FLOAT_EQ(mesh.vertices()[2].position.x, -100 + 8);
    EXPECT_FLOAT_EQ(mesh.vertices()[2].uv0.x, 0.25f);
    image->SetFillCenter(false);
    EXPECT_EQ(image->mesh().currentVertCount(), 32);
    image->rectTransform().SetSizeDelta({8, 100}); // narrower than both side borders
    const Bounds2 b = BoundsOf(image->mesh());
    EXPECT_FLOAT_EQ(b.xMin, -4);
    EXPECT_FLOAT_EQ(b.xMax, 4);
}

TEST_F(ImageTest, TiledRepeatsTheSpriteAtItsSizeAndCutsTheLastTiles) {
    struct Case {
        const char* name;
        Vector2 size;
        Vector4 border;
        bool fillCenter;
        int quads;
        float area;
    };
    // A cut tile still costs a whole quad: 184 / 16 = 11.5 gives 12 columns and 84 / 16 = 5.25
    // gives 6 rows. Borders of 16 leave no middle in a 32-wide sprite, so there is nothing to
    // repeat and "all border" comes down to nine patches.
    const Case cases[] = {
        // 32-unit tiles over 80 × 40: columns of 32, 32, 16 and rows of 32, 8.
        {"no border", {80, 40}, Vector4::zero, true, 6, 3200},
        // Borders of 8 around 16-unit middles over 200 × 100: a 184 × 84 middle of 12 × 6 tiles, edges of
        // 12 and 6 tiles, four corners.
        {"border", {200, 100}, {8, 8, 8, 8}, true, 72 + 24 + 12 + 4, 20000},
        {"border, no middle", {200, 100}, {8, 8, 8, 8}, false, 24 + 12 + 4, 20000 - 184 * 84},
        {"all border", {100, 100}, {16, 16, 16, 16}, true, 9, 10000},
    };
    Image* image = MakeImage({10, 10});
    image->SetType(Image::Type::Tiled);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image->SetSprite(SpriteOf(32, 32, c.border));
        image->SetFillCenter(c.fillCenter);
        image->rectTransform().SetSizeDelta(c.size);
        const VertexHelper& mesh = image->mesh();
        EXPECT_EQ(mesh.currentVertCount(), 4 * c.quads);
        EXPECT_NEAR(AreaOf(mesh), c.area, 0.5f);
        const Bounds2 b = BoundsOf(mesh);
        EXPECT_FLOAT_EQ(b.xMax - b.xMin, c.size.x);
        EXPECT_FLOAT_EQ(b.yMax - b.yMin, c.size.y);
    }
    // The cut tile on the right shows the left half of the picture.
    image->SetSprite(SpriteOf(32, 32));
    image->rectTransform().SetSizeDelta({80, 40});
    float rightmostU = 0;
    for (const UIVertex& v : image->mesh().vertices()) {
        // 40 is the right edge, half of 80. If no vertex lay exactly there, rightmostU would stay
        // 0 and the check would fail. The last column is 16 of 32 units wide, hence u = 0.5.
        if (v.position.x == 40) {
            rightmostU = std::max(rightmostU, v.uv0.x);
        }
    }
    EXPECT_FLOAT_EQ(rightmostU, 0.5f);
}

TEST_F(ImageTest, TiledKeepsTheQuadCountBoundedOnHugeRectangles) {
    // One-unit tiles over this rectangle would take 1e12 quads. The mesh has to stay within 16000
    // and still span the full width.
    Image* image = MakeImage({1e6f, 1e6f});
    image->SetType(Image::Type::Tiled);
    image->SetSprite(SpriteOf(1, 1));
    const VertexHelper& mesh = image->mesh();
    EXPECT_GT(mesh.currentVertCount(), 0);
    EXPECT_LE(mesh.currentVertCount(), 4 * 16000);
    const Bounds2 b = BoundsOf(mesh);
    EXPECT_FLOAT_EQ(b.xMax - b.xMin, 1e6f);
    // With an infinite width just the upper limit is checked; an empty mesh would pass too.
    image->rectTransform().SetSizeDelta({std::numeric_limits<float>::infinity(), 10});
    EXPECT_LE(image->mesh().currentVertCount(), 4 * 16000);
    image->SetSprite(nullptr);
    image->rectTransform().SetSizeDelta({50, 50});
    EXPECT_EQ(image->mesh().currentVertCount(), 4); // no sprite: a plain rectangle
}

TEST_F(ImageTest, PreserveAspectFitsInsideByThePivot) {
    Image* image = MakeImage({200, 100});
    image->SetSprite(SpriteOf(50, 50));
    image->SetPreserveAspect(true);
    // The height limits a square sprite to 100 × 100 here. The pivot decides where the spare width
    // goes: 0.5 centres the picture at -50..50, and 0 puts it at the left edge, 0..100.
    Bounds2 b = BoundsOf(image->mesh());
    EXPECT_FLOAT_EQ(b.xMin, -50);
    EXPECT_FLOAT_EQ(b.xMax, 50);
    image->rectTransform().SetPivot({0, 0});
    b = BoundsOf(image->mesh());
    EXPECT_FLOAT_EQ(b.xMin, 0);
    EXPECT_FLOAT_EQ(b.xMax, 100);
    image->SetNativeSize();
    EXPECT_TRUE(image->rectTransform().sizeDelta().Equals({50, 50}));
}

TEST_F(ImageTest, RawImageMapsItsUvRect) {
    canvas = MakeCanvas();
    auto* raw = Make<RawImage>("raw", *canvas, {10, 10});
    raw->SetUvRect({0.25f, 0.5f, 0.5f, 0.5f});
    const auto v = raw->mesh().vertices();
    // Vertices 0 and 2 are opposite corners. The rect holds a position and a size, so the far
    // corner is 0.25 + 0.5 = 0.75 and 0.5 + 0.5 = 1.
    EXPECT_FLOAT_EQ(v[0].uv0.x, 0.25f);
    EXPECT_FLOAT_EQ(v[2].uv0.x, 0.75f);
    EXPECT_FLOAT_EQ(v[2].uv0.y, 1.0f);
}

class GraphicTest : public UiTest {};

TEST_F(GraphicTest, CrossFadeIgnoresTheTimeScaleWhenAsked) {
    Canvas* canvas = MakeCanvas();
    auto* realTime = Make<Image>("real", *canvas);
    auto* gameTime = Make<Image>("game", *canvas);
    Time::SetTimeScale(0);
    // Ticking before the fades start gives the current frame an unscaled step of 0.25 and a scaled
    // one of 0, which their first steps then use.
    FrameLoop::Tick(0.25f);
    realTime->CrossFadeColor(Color::black, 1.0f, true, true);
    gameTime->CrossFadeColor(Color::black, 1.0f, false, true);
    EXPECT_NEAR(realTime->rendererColor().r, 0.75f, 1e-4f); // the first step lands inside the call
    FrameLoop::Tick(0.25f);
    EXPECT_NEAR(realTime->rendererColor().r, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(gameTime->rendererColor().r, 1.0f);
    // 0.5 + 0.6 runs past the one-second fade, which has to stop at its target.
    FrameLoop::Tick(0.6f);
    EXPECT_FLOAT_EQ(realTime->rendererColor().r, 0.0f);
    EXPECT_FLOAT_EQ(realTime->color().r, 1.0f); // the graphic's own colour is untouched
}

TEST_F(GraphicTest, CrossFadeAlphaKeepsColourAndInstantOrInactiveFadesSetAtOnce) {
    Canvas* canvas = MakeCanvas();
    auto* image = Make<Image>("image", *canvas);
    image->SetRendererColor({0.2f, 0.4f, 0.6f, 1});
    image->CrossFadeAlpha(0.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(image->rendererColor().a, 0.0f);
    EXPECT_FLOAT_EQ(image->rendererColor().g, 0.4f);
    image->gameObject().SetActive(false);
    // An inactive object takes the target at once in spite of the 5 seconds.
    image->CrossFadeColor(Color::red, 5.0f, true, false);
    EXPECT_FLOAT_EQ(image->rendererColor().r, 1.0f);
    EXPECT_FLOAT_EQ(image->rendererColor().a, 0.0f); // alpha not used
    // A new fade replaces the running one.
    image->gameObject().SetActive(true);
    FrameLoop::Tick(0.1f);
    image->CrossFadeColor(Color::white, 1.0f, true, true);
    image->CrossFadeColor(Color::black, 0.0f, true, true);
    // If the one-second fade to white were still running, this tick would lift red above 0 again.
    FrameLoop::Tick(0.1f);
    EXPECT_FLOAT_EQ(image->rendererColor().r, 0.0f);
}

} // namespace
} // namespace Engine
