/*
 * Renders canvases through GL onto a 64 × 64 screen and samples single pixels to check order,
 * blending, radial fill and masking. Each test builds its scene, clears to black, renders and then
 * reads, so a black sample means nothing was drawn there. Pixel rows count upwards from the
 * bottom, matching the anchors, whose fractions of the canvas translate directly to pixels.
 */
#include <gtest/gtest.h>

#include "engine/render/Graphics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/render/GlFixture.h"

namespace Engine {
namespace {

class UISystemGl : public GlFixture {
protected:
    // The scene is emptied after the GL fixture is up and again before it goes down, so no
    // component outlives the GL setup it was drawn with.
    void SetUp() override {
        GlFixture::SetUp();
        Lifecycle::ResetAll();
    }
    void TearDown() override {
        Lifecycle::ResetAll();
        GlFixture::TearDown();
    }
    // The corners are fractions of the canvas. With a zero size delta the image covers exactly
    // that area: {0.5, 0} to {1, 1} is x 32 to 64 over the full height.
    static Image* Fill(Canvas& canvas, Color color, Vector2 min, Vector2 max) {
        GameObject* object = GameObject::Create("fill", &canvas.transform());
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchorMin(min);
        rect->SetAnchorMax(max);
        rect->SetSizeDelta({0, 0});
        auto* image = object->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }
    static void Clear() {
        const float black[4] = {0, 0, 0, 1};
        Graphics::Clear(true, true, black);
    }
    static std::array<uint8_t, 4> At(int x, int y) {
        // The four channel bytes are copied into an array so that a whole colour can be compared
        // at once.
        const auto p = Graphics::ReadPixels(x, y, 1, 1);
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(UISystemGl, DrawsByCanvasOrderWithGroupAlphaBlended) {
    auto* top = GameObject::Create("top")->AddComponent<Canvas>();
    // This canvas is created first but has the higher order, so creation order alone would put it
    // underneath.
    top->SetSortingOrder(10);
    auto* bottom = GameObject::Create("bottom")->AddComponent<Canvas>();
    Fill(*top, Color::green, {0.5f, 0}, {1, 1}); // right half
    Fill(*bottom, Color::red, {0, 0}, {1, 1});   // whole screen, under the other canvas
    // Covers x 0 to 16 and y 32 to 64, which holds the point (8, 56) sampled below.
    Image* faded = Fill(*bottom, Color::blue, {0, 0.5f}, {0.25f, 1});
    faded->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Clear();
    UISystem::Render();
    EXPECT_EQ(At(48, 16), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(At(16, 16), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    const auto blend = At(8, 56);
    // Blue at half alpha over red leaves about 127.5 in both channels; the tolerance of 2 covers
    // rounding.
    EXPECT_NEAR(blend[0], 128, 2);
    EXPECT_NEAR(blend[2], 128, 2);
    // One draw per canvas: the group's alpha does not split the faded image from the red one
    // beneath it.
    EXPECT_EQ(UISystem::lastStats().drawCalls, 2);
}

TEST_F(UISystemGl, RadialFillCoversItsShareOfTheRectangle) {
    auto* canvas = GameObject::Create("canvas")->AddComponent<Canvas>();
    Image* image = Fill(*canvas, Color::white, {0, 0}, {1, 1});
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Radial360);
    image->SetFillOrigin(2); // from the top
    image->SetFillAmount(0.25f);
    image->SetFillClockwise(true);
    Clear();
    UISystem::Render();
    // A quarter clockwise from 12 o'clock covers the top-right quadrant only.
    EXPECT_EQ(At(48, 48)[0], 255);
    // The samples sit at the centres of the quadrants, well away from the fill's edges.
    EXPECT_EQ(At(16, 48)[0], 0);
    EXPECT_EQ(At(48, 16)[0], 0);
    EXPECT_EQ(At(16, 16)[0], 0);
}

TEST_F(UISystemGl, MaskedImageStopsAtTheMaskEdge) {
    auto* canvas = GameObject::Create("canvas")->AddComponent<Canvas>();
    // The mask's own image is transparent, so it adds no colour to the pixels read below.
    Image* view = Fill(*canvas, Color::clear, {0, 0}, {0.5f, 1}); // the left half
    view->gameObject().AddComponent<RectMask2D>();
    GameObject* object = GameObject::Create("wide", &view->transform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta({64, 64}); // centred on the left half's centre: reaches past its right edge
    object->AddComponent<Image>()->SetColor(Color::red);
    Clear();
    UISystem::Render();
    // The wide image is centred on x 16 and spans -16 to 48, while the mask ends at 32. Pixel 28
    // is inside both; 36 would be red without the mask.
    EXPECT_EQ(At(28, 32)[0], 255);
    EXPECT_EQ(At(36, 32)[0], 0);
}

} // namespace
} // namespace Engine
