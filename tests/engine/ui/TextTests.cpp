/*
 * Exercises the text element mostly without a GPU: a label is given text on the null device, then
 * its mesh, layout figures, events and link hits are read back and compared with counts worked out
 * by hand. The getters bring layout up to date when read, so most tests set something and read at
 * once; the link test forces a canvas update first because it needs screen positions. The last
 * test takes the other route, drawing a glyph through GL and reading pixels back.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/image/Texture2D.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Graphics.h"
#include "engine/scene/Lifecycle.h"
#include "engine/text/Font.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/render/GlFixture.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine {
namespace {

class TextTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The font is tried before anything is built. GTEST_SKIP returns from SetUp and the test
        // body does not run, so canvas and text may stay null; TearDown still runs.
        try {
            (void)Font::Default();
        } catch (const IOException& error) {
            GTEST_SKIP() << error.what();
        }
        canvas = MakeCanvas();
        text = Make<Text>("label", *canvas, {300, 200});
        text->SetFontSize(20.0f);
    }

    // Four vertices make one glyph quad, so this counts drawn glyphs. Reading mesh() also builds
    // any pending change.
    static int Quads(Graphic& graphic) { return static_cast<int>(graphic.mesh().vertices().size() / 4); }

    Canvas* canvas = nullptr;
    Text* text = nullptr;
};

TEST_F(TextTest, MeshHasOneQuadPerShownCharacterInsideTheRectangle) {
    // Tags take no place in the count and characters are not bytes: 5 letters, 1 space and 3 wide
    // characters give 9, although the last three take 9 bytes in UTF-8.
    text->SetText("<b>Hello</b> 世界。");
    EXPECT_EQ(text->textInfo().characterCount, 9);
    EXPECT_EQ(Quads(*text), 8); // the space draws nothing
    const Rect r = text->rectTransform().rect();
    // Half a unit of slack is allowed past the left and top edges, the two compared here.
    for (const UIVertex& v : text->mesh().vertices()) {
        EXPECT_GE(v.position.x, r.xMin() - 0.5f);
        EXPECT_LE(v.position.y, r.yMax() + 0.5f);
    }
    // The null check comes first because two null pointers would satisfy the comparison below.
    ASSERT_NE(text->mainTexture(), nullptr);
    EXPECT_EQ(text->mainTexture(), text->textInfo().meshInfo[0].texture.get());
}

TEST_F(TextTest, RebuildsOnlyWhenSomethingChanged) {
    text->SetText("steady");
    (void)text->mesh();
    // The version is taken after mesh() has built the first text; taken earlier, that pending
    // build would look like a needless rebuild.
    const std::uint64_t version = text->meshVersion();
    FrameLoop::Tick(1.0f / 60.0f);
    text->SetText("steady");
    (void)text->mesh();
    EXPECT_EQ(text->meshVersion(), version);

    // A real change has to raise the version once the mesh is read again. How far it rises is left
    // open.
    text->SetColor(Color(1, 0, 0, 1));
    (void)text->mesh();
    EXPECT_GT(text->meshVersion(), version);
    EXPECT_EQ(text->mesh().vertices()[0].color, Color32(255, 0, 0, 255));

    // Half of 255 is 127.5, which rounds up to 128. The red set before must survive, since only
    // alpha is replaced.
    text->SetAlpha(0.5f);
    EXPECT_EQ(text->mesh().vertices()[0].color, Color32(255, 0, 0, 128));
}

TEST_F(TextTest, VisibleCharacterCountTakesEffectAtForceMeshUpdate) {
    text->SetText("<color=red>ab</color>. cde");
    (void)text->mesh();
    // The text shows as "ab. cde", 7 characters with the space fourth. Limits 0, 2 and 3 give that
    // many quads, while 7 gives 6 because the space has no quad. Tags do not use up the limit.
    for (int visible : {0, 2, 3, 7}) {
        SCOPED_TRACE(visible);
        text->SetMaxVisibleCharacters(visible);
        text->ForceMeshUpdate();
        EXPECT_EQ(Quads(*text), visible > 4 ? visible - 1 : std::min(visible, 3));
    }
}

TEST_F(TextTest, PreferredSizesFollowTheTextAndTheWidth) {
    text->SetText("aaaa aaaa aaaa");
    // Both sizes are read while the label is still 300 wide, to serve as the baseline for the
    // narrowed one.
    const float oneLine = text->preferredHeight();
    const float width = text->preferredWidth();
    EXPECT_GT(width, 50.0f);
    // Half the width holds one group of four letters but not two with a space between them, so the
    // text wraps to three lines. The preferred width must stay as it was, because it is measured
    // without wrapping.
    text->rectTransform().SetSizeDelta({width / 2.0f, 200.0f});
    EXPECT_GT(text->preferredHeight(), oneLine * 1.5f);
    EXPECT_FLOAT_EQ(text->preferredWidth(), width);
}

TEST_F(TextTest, FindsTheLinkUnderAScreenPoint) {
    text->SetText("go <link=\"next\">onwards</link>");
    Canvas::ForceUpdateCanvases(); // the canvas takes the screen's rectangle
    const TextInfo& info = text->textInfo();
    ASSERT_EQ(info.linkCount, 1);
    // Indices count shown characters, not source characters: g, o and the space are 0 to 2, so 3
    // is the first letter of the link.
    const CharacterInfo& o = info.characterInfo[3];
    // The canvas's rectangle is the screen; the label sits at its centre with a centred pivot.
    const Vector2 centre{400, 300};
    // Character metrics are relative to the label's pivot, so adding the centre gives screen
    // coordinates. The point aimed at is the middle of the letter's advance and of its height.
    const Vector2 onLink{centre.x + o.origin + o.xAdvance * 0.5f, centre.y + (o.ascender + o.descender) * 0.5f};
    const CharacterInfo& g = info.characterInfo[0];
    // Uses the same height as the point on the link, so a miss can come only from the horizontal
    // position.
    const Vector2 offLink{centre.x + g.origin + g.xAdvance * 0.5f, onLink.y};
    // The result is an index into linkInfo, or -1 when no link lies under the point.
    EXPECT_EQ(text->FindIntersectingLink(onLink, nullptr), 0);
    EXPECT_EQ(info.linkInfo[0].GetLinkID(), "next");
    EXPECT_EQ(text->FindIntersectingLink(offLink, nullptr), -1);
}

TEST_F(TextTest, RaisesTextChangedOnRealChangesOnly) {
    std::vector<std::string> seen;
    // The listener runs inside SetText, so the order of the recorded values is the order of the
    // calls. The repeated "a" must add no entry.
    text->OnTextChanged().Add([&](const std::string& value) { seen.push_back(value); });
    text->SetText("a");
    text->SetText("a");
    text->SetText("b");
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TextTest, ALabelSetByAControlShowsItsTagsAsText) {
    ITextDisplay& label = *text;
    // Text set through this interface is taken literally: 3 + 1 + 4 = 8 characters. Turning rich
    // text on afterwards parses the same stored string again and leaves just the x.
    label.SetDisplayedText("<b>x</b>");
    EXPECT_EQ(text->textInfo().characterCount, 8);
    text->SetRichText(true);
    EXPECT_EQ(text->textInfo().characterCount, 1);
}

TEST_F(TextTest, TextsOfOneFontDrawTogether) {
    // The second label spans -175 to -125 vertically and the first -100 to 100, so they do not
    // overlap. Sharing the font's texture lets both go out in one draw.
    Make<Text>("second", *canvas, {300, 50}, {0, -150})->SetText("second line");
    text->SetText("first line");
    device->ResetStats();
    UISystem::Render();
    EXPECT_EQ(UISystem::lastStats().drawCalls, 1);
}

// Clears the scene within the span of the GL fixture, so components are destroyed before
// GlFixture::TearDown runs.
class TextGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        Lifecycle::ResetAll();
    }
    void TearDown() override {
        Lifecycle::ResetAll();
        GlFixture::TearDown();
    }
};

TEST_F(TextGl, GlyphsCoverThePixelsTheyAreDrawnOn) {
    auto* canvas = GameObject::Create("canvas")->AddComponent<Canvas>();
    GameObject* object = GameObject::Create("label", &canvas->transform());
    auto* rect = object->AddComponent<RectTransform>();
    // Anchors at opposite corners with a zero size delta stretch the label over the whole canvas.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    auto* text = object->AddComponent<Text>();
    text->SetFontSize(48.0f);
    text->SetHorizontalAlignment(HorizontalAlignment::Center);
    text->SetVerticalAlignment(VerticalAlignment::Middle);
    text->SetColor(Color::green);
    text->SetText("\u25A0"); // a filled square
    const float black[4] = {0, 0, 0, 1};
    Graphics::Clear(true, true, black);
    // The canvas must take the screen's size before textInfo() is read, or the glyph position
    // would belong to another rectangle.
    Canvas::ForceUpdateCanvases();
    const CharacterInfo& square = text->textInfo().characterInfo[0];
    UISystem::Render();
    // The middle of the square's quad, in screen pixels (the label fills the 64 × 64 screen).
    const int x = static_cast<int>(32 + (square.bottomLeft.x + square.topRight.x) / 2);
    const int y = static_cast<int>(32 + (square.bottomLeft.y + square.topRight.y) / 2);
    const auto inside = Graphics::ReadPixels(x, y, 1, 1);
    // Wide limits leave room for soft glyph edges while still telling green from the black
    // background.
    EXPECT_GT(inside[1], 200);
    EXPECT_LT(inside[0], 30);
    // The label's rectangle includes this corner but the glyph does not reach it, so it must stay
    // black.
    const auto corner = Graphics::ReadPixels(1, 1, 1, 1);
    EXPECT_LT(corner[1], 30);
}

} // namespace
} // namespace Engine
