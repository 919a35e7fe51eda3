#include <memory>

#include <gtest/gtest.h>

#include "engine/image/Sprite.h"
#include "engine/image/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine {
namespace {

class UISystemTest : public UiTest {
protected:
    static std::shared_ptr<Sprite> MakeSprite() {
        auto texture = std::make_shared<Texture2D>(4, 4);
        texture->Apply();
        return Sprite::Create(texture);
    }
};

TEST_F(UISystemTest, NeighboursOfOneTextureShareADrawAndCanvasesDrawApart) {
    Canvas* canvas = MakeCanvas();
    const auto atlas = MakeSprite();
    const auto other = MakeSprite();
    for (int i = 0; i < 3; ++i) {
        Make<Image>("plain", *canvas);
    }
    UISystem::Render();
    EXPECT_EQ(UISystem::lastStats().drawCalls, 1);
    EXPECT_EQ(UISystem::lastStats().vertices, 12);

    Make<Image>("a", *canvas)->SetSprite(atlas);
    Make<Image>("a again", *canvas)->SetSprite(atlas);
    Make<Image>("b", *canvas)->SetSprite(other);
    UISystem::Render();
    EXPECT_EQ(UISystem::lastStats().drawCalls, 3); // white, atlas, other

    Canvas* second = MakeCanvas("second", 5);
    Make<Image>("plain", *second);
    device->ResetStats();
    UISystem::Render();
    EXPECT_EQ(UISystem::lastStats().canvases, 2);
    EXPECT_EQ(UISystem::lastStats().drawCalls, 4);
    EXPECT_EQ(device->stats().drawCalls, 4);
}

// Rows alternate between two textures: side by side they batch into one draw per texture; stacked on
// top of each other the drawing order has to be kept.
TEST_F(UISystemTest, BatchesMergeAcrossGraphicsTheyDoNotOverlap) {
    Canvas* canvas = MakeCanvas();
    const auto a = MakeSprite();
    const auto b = MakeSprite();
    std::vector<Image*> rows;
    for (int i = 0; i < 6; ++i) {
        auto* image = Make<Image>("row", *canvas, {50, 20}, {0, 30.0f * static_cast<float>(i) - 90});
        image->SetSprite(i % 2 == 0 ? a : b);
        rows.push_back(image);
    }
    UISystem::Render();
    EXPECT_EQ(UISystem::lastStats().drawCalls, 2);
    for (Image* row : rows) {
        row->rectTransform().SetAnchoredPosition({0, 0});
    }
    UISystem::Render();
    EXPECT_EQ(UISystem::lastStats().drawCalls, 6);
    // Two b rows leave the pile; the last b stays on top of the a rows: all a, then all b.
    rows[1]->rectTransform().SetAnchoredPosition({200, 0});
    rows[3]->rectTransform().SetAnchoredPosition({200, 100});
    UISystem::Render();
    EXPECT_EQ(UISystem::lastStats().drawCalls, 2);
    // Pile a, a, b, a: the top a must come after the b, so a, b, a.
    rows[4]->SetSprite(b);
    rows[5]->SetSprite(a);
    UISystem::Render();
    EXPECT_EQ(UISystem::lastStats().drawCalls, 3);
}

TEST_F(UISystemTest, AnUnchangedFrameRebuildsNothingAndEachKindOfChangeRebuilds) {
    Canvas* canvas = MakeCanvas();
    auto* image = Make<Image>("image", *canvas);
    auto* group = canvas->gameObject().AddComponent<CanvasGroup>();
    UISystem::Render();
    ASSERT_EQ(UISystem::lastStats().rebuiltCanvases, 1);
    UISystem::Render();
    EXPECT_EQ(UISystem::lastStats().rebuiltCanvases, 0);

    const std::function<void()> changes[] = {
        [&] { image->SetColor(Color::red); },
        [&] {
            image->rectTransform().SetAnchoredPosition({3, 4});
        },
        [&] {
            image->rectTransform().SetSizeDelta({50, 60});
        },
        [&] { group->SetAlpha(0.5f); },
        [&] { image->SetRendererColor(Color::blue); },
        [&] { image->SetEnabled(false); },
        [&] { image->SetEnabled(true); },
        [&] { image->SetSprite(MakeSprite()); },
        [&] { Make<Image>("late", *canvas); },
        [&] { device->SetBackBufferSize(1024, 768); },
    };
    int index = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(index++);
        change();
        UISystem::Render();
        EXPECT_EQ(UISystem::lastStats().rebuiltCanvases, 1);
        UISystem::Render();
        EXPECT_EQ(UISystem::lastStats().rebuiltCanvases, 0);
    }
}

// A 100 × 100 mask at the centre: one image inside, one half out, one wholly out.
TEST_F(UISystemTest, MaskCutsGraphicsAtItsEdgesAndDropsThoseOutside) {
    Canvas* canvas = MakeCanvas();
    canvas->gameObject().AddComponent<GraphicRaycaster>();
    auto* view = Make<Image>("view", *canvas, {100, 100});
    view->gameObject().AddComponent<RectMask2D>();
    Make<Image>("inside", *view, {20, 20});
    Make<Image>("half out", *view, {40, 20}, {50, 0});
    Make<Image>("outside", *view, {20, 20}, {200, 0});
    UISystem::Render();
    // view and inside: 4 vertices each; the cut one: 2 triangles of 3.
    EXPECT_EQ(UISystem::lastStats().vertices, 4 + 4 + 6);

    GameObject* events = GameObject::Create("events");
    auto* system = events->AddComponent<EventSystem>();
    PointerEventData data;
    std::vector<RaycastResult> hits;
    data.position = {400 + 60, 300}; // on "half out", beyond the mask
    system->RaycastAll(data, hits);
    EXPECT_TRUE(hits.empty());
    data.position = {400 + 40, 300}; // on "half out", inside the mask
    system->RaycastAll(data, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject.get()->name(), "half out");
}

TEST_F(UISystemTest, HiddenAndTransparentGraphicsAreLeftOut) {
    Canvas* canvas = MakeCanvas();
    Make<Image>("shown", *canvas);
    auto* hidden = Make<Image>("hidden", *canvas);
    hidden->gameObject().SetActive(false);
    auto* faded = Make<Image>("faded", *canvas);
    faded->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0);
    UISystem::Render();
    EXPECT_EQ(UISystem::lastStats().vertices, 4);
    canvas->SetEnabled(false);
    UISystem::Render();
    EXPECT_EQ(UISystem::lastStats().canvases, 0);
    EXPECT_EQ(UISystem::lastStats().drawCalls, 0);
}

} // namespace
} // namespace Engine
