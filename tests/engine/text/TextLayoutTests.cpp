/*
 * Lays strings out with installed fonts and checks the resulting lines, sizes, quads, links and
 * colours. The fixture holds one set of settings and one layout: tests change the settings, and
 * Lay hands them to the layout with a text and a rectangle and updates it. WidthOf measures on a
 * layout of its own, so expected widths come from the font in use instead of fixed numbers. Since
 * Lay calls reuse the same layout, figures to be compared across calls are taken out before the
 * next one. Positions grow upwards, so the first line has the highest baseline.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/image/Texture2D.h"
#include "engine/text/Font.h"
#include "engine/text/FontFace.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextUtilities.h"

namespace Engine::Tests {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp keeps the test body from running, so a machine without fonts
        // reports skips instead of failures, and the tests can use `font` without checking it.
        try {
            font = Font::Default();
        } catch (const IOException& error) {
            GTEST_SKIP() << error.what();
        }
        settings.font = font;
        settings.fontSize = 20.0f;
    }

    // A layout of `text` in a rectangle `width` wide and tall enough for anything.
    TextLayout& Lay(std::string_view text, float width = 10000.0f, float height = 10000.0f) {
        layout.SetSettings(settings);
        layout.SetText(text);
        layout.SetRect(Rect(0, 0, width, height));
        layout.Update();
        return layout;
    }

    // The width of `text` on one line.
    float WidthOf(std::string_view text) {
        // The probe gets no rectangle and no Update: the preferred width follows from the settings
        // and the text alone. Being separate, it can be called while a test is still looking at
        // the fixture's layout.
        TextLayout probe;
        probe.SetSettings(settings);
        probe.SetText(text);
        return probe.preferredWidth();
    }

    static int QuadCount(const TextInfo& info) {
        int quads = 0;
        for (const TextMeshInfo& mesh : info.meshInfo) {
            // A quad has 4 vertices and 6 indices. Comparing products avoids rounding in a
            // division: 3 quads give 18 * 4 = 12 * 6 = 72.
            EXPECT_EQ(mesh.indices.size() * 4, mesh.vertices.size() * 6);
            quads += static_cast<int>(mesh.vertices.size() / 4);
        }
        return quads;
    }

    std::shared_ptr<Font> font;
    TextSettings settings;
    TextLayout layout;
};

TEST_F(TextLayoutTest, WrapsIntoTheExpectedNumberOfLines) {
    const float word = WidthOf("aaaa");
    const float twoWords = WidthOf("aaaa aaaa");
    const float cjk = WidthOf("一");
    struct Case {
        std::string_view text;
        float width;
        int lines;
    };
    // A line may be exactly as wide as its rectangle; one unit less sends the second word down. A
    // trailing line break opens an empty line that counts, while empty text has no lines at all.
    // The ten CJK characters can break without spaces: at 4.5 widths four fit, giving lines of 4,
    // 4 and 2.
    for (const Case c : {Case{"aaaa aaaa", twoWords, 1},
                         {"aaaa aaaa", twoWords - 1.0f, 2},
                         {"aaaa aaaa aaaa", twoWords + 1.0f, 2},
                         {"aaaa aaaa aaaa", word + 1.0f, 3},
                         {"aaaa\nbbbb", 10000.0f, 2},
                         {"aaaa\n", 10000.0f, 2},
                         {"aaaaaaaaaaaa", word + 1.0f, 3}, // a word wider than the line breaks inside
                         {"一二三四五六七八九十", cjk * 4.5f, 3},
                         {"", 100.0f, 0}}) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.width));
        EXPECT_EQ(Lay(c.text, c.width).textInfo().lineCount, c.lines);
    }
}

TEST_F(TextLayoutTest, WrappedLinesStayInsideTheirRectangle) {
    const TextInfo& info = Lay("The quick brown fox jumps over the lazy dog again and again", 150.0f).textInfo();
    // Makes sure that the text really wrapped; a single line would leave no break for the loops
    // below to check.
    ASSERT_GT(info.lineCount, 2);
    for (const LineInfo& line : info.lineInfo) {
        EXPECT_LE(line.width, 150.0f + 0.01f);
    }
    // No line starts with the space it broke at.
    for (const LineInfo& line : info.lineInfo) {
        EXPECT_NE(info.characterInfo[static_cast<size_t>(line.firstCharacterIndex)].character, U' ');
    }
}

TEST_F(TextLayoutTest, CjkPunctuationNeverStartsALineAndCountsAsACharacter) {
    const float cjk = WidthOf("一");
    // Three characters fit into 3.2 widths, so a plain break would put '。' first on the second
    // line. The break has to move back by one character.
    const TextInfo& info = Lay("一二三。四", cjk * 3.2f).textInfo();
    ASSERT_EQ(info.characterCount, 5);
    ASSERT_EQ(info.lineCount, 2);
    EXPECT_EQ(info.lineInfo[1].firstCharacterIndex, 2); // "三。" moved down together
    EXPECT_EQ(info.characterInfo[3].character, U'。');
    EXPECT_TRUE(info.characterInfo[3].isVisible);

    const TextInfo& mixed = Lay("你好。世界，再见").textInfo();
    EXPECT_EQ(mixed.characterCount, 8);
    EXPECT_EQ(QuadCount(mixed), 8);
}

TEST_F(TextLayoutTest, CjkGlyphsComeFromTheFallbackFace) {
    const Font::FaceChoice latin = font->FaceFor(U'a', false);
    const Font::FaceChoice cjk = font->FaceFor(U'漢', false);
    EXPECT_EQ(latin.face, &font->primary());
    ASSERT_NE(cjk.face, nullptr);
    EXPECT_NE(cjk.face, &font->primary());
    // Glyph index 0 means that a face has no glyph for the character. The chosen face must have
    // one and the primary must not, which shows that the fallback was needed.
    EXPECT_NE(cjk.face->GlyphIndex(U'漢'), 0u);
    EXPECT_EQ(font->primary().GlyphIndex(U'漢'), 0u);
}

TEST_F(TextLayoutTest, FontsSkipFamiliesThatAreNotInstalled) {
    // The missing family comes first, so the result shows that it is passed over and the next one
    // taken.
    const std::string some[] = {"No Such Family 7x", "DejaVu Sans"};
    EXPECT_EQ(Font::FromFamilies("some", some)->primary().familyName(), "DejaVu Sans");
    const std::string none[] = {"No Such Family 7x"};
    // Caught by hand instead of with EXPECT_THROW because the message matters as well: it has to
    // name the family that was looked for.
    try {
        (void)Font::FromFamilies("none", none);
        ADD_FAILURE() << "no error";
    } catch (const IOException& error) {
        EXPECT_NE(std::string(error.what()).find("No Such Family 7x"), std::string::npos);
    }
    EXPECT_THROW(FontFace("/no/such/font.ttf"), IOException);
}

TEST_F(TextLayoutTest, PreferredSizesMeasureTheTextItself) {
    const float one = WidthOf("bbbb");
    // The preferred width is that of the widest line, so the short "a" does not count.
    EXPECT_NEAR(WidthOf("a\nbbbb"), one, 0.01f);
    // The width of a space is derived as "b b" less two "b". If "b" were 12 wide and "b b" 30, the
    // space would be 6 and the whole text 2 * 48 + 6 = 102.
    EXPECT_NEAR(WidthOf("bbbb bbbb"), 2 * one + WidthOf("b b") - 2 * WidthOf("b"), 0.5f);

    const float oneLine = Lay("x").preferredHeight();
    const float twoLines = Lay("x\nx").preferredHeight();
    const TextInfo& info = Lay("x\nx").textInfo();
    // The distance between two baselines is what one more line must add to the preferred height.
    const float step = info.lineInfo[0].baseline - info.lineInfo[1].baseline;
    EXPECT_GT(oneLine, 15.0f);
    EXPECT_NEAR(twoLines - oneLine, step, 0.01f);

    // The preferred height follows the rectangle's width through wrapping.
    EXPECT_NEAR(Lay("aaaa aaaa", WidthOf("aaaa") + 1.0f).preferredHeight(), twoLines, 0.01f);

    settings.lineSpacing = 50.0f;
    // Two lines have one gap between them, so the extra spacing appears once; adding it per line
    // would give 20.
    EXPECT_NEAR(Lay("x\nx").preferredHeight() - twoLines, 10.0f, 0.01f); // half of the 20 px font size

    // The spacing is reset so that only the font size differs from the first measurement. Widths
    // need not scale exactly with the size, hence the tolerance of 5%.
    settings.lineSpacing = 0.0f;
    settings.fontSize = 40.0f;
    EXPECT_NEAR(WidthOf("bbbb"), 2 * one, one * 0.05f);
}

TEST_F(TextLayoutTest, VisibleCharactersCountWithoutTags) {
    TextLayout& text = Lay("<b>ab</b>. <color=red>cde</color>");
    EXPECT_EQ(text.textInfo().characterCount, 7);
    EXPECT_EQ(QuadCount(text.textInfo()), 6); // the space draws nothing
    struct Case {
        int max;
        int quads;
    };
    // The limit counts characters, not quads, in "ab. cde". Raising it from 3 to 4 lets in only
    // the space, so the quads stay at 3; 5 adds the 'c'. A limit beyond the end shows everything.
    for (const Case c : {Case{0, 0}, {3, 3}, {4, 3}, {5, 4}, {7, 6}, {100, 6}}) {
        SCOPED_TRACE(c.max);
        // The version has to rise on each forced rebuild, even where the number of quads stays the
        // same, as from 7 to 100.
        const std::uint64_t before = text.version();
        text.SetMaxVisibleCharacters(c.max);
        text.ForceMeshUpdate();
        EXPECT_GT(text.version(), before);
        EXPECT_EQ(QuadCount(text.textInfo()), c.quads);
    }
}

TEST_F(TextLayoutTest, NothingChangedMeansNoWork) {
    TextLayout& text = Lay("<b>steady</b> text");
    const std::uint64_t version = text.version();
    EXPECT_FALSE(text.Update());
    // Setting an equal value must not count as a change; otherwise a caller that sets its text
    // every frame would have the mesh rebuilt every frame.
    text.SetText("<b>steady</b> text");
    text.SetRect(text.rect());
    text.SetSettings(settings);
    EXPECT_FALSE(text.Update());
    EXPECT_EQ(text.version(), version);
    text.SetText("changed");
    EXPECT_TRUE(text.Update());
}

TEST_F(TextLayoutTest, FindsTheLinkUnderThePoint) {
    const TextInfo& info = Lay("Click <link=\"help\">here</link> now").textInfo();
    ASSERT_EQ(info.linkCount, 1);
    EXPECT_EQ(info.linkInfo[0].GetLinkID(), "help");
    // "Click " takes up positions 0 to 5, so the link's first letter is at 6.
    const CharacterInfo& h = info.characterInfo[6];
    ASSERT_EQ(h.character, U'h');
    // A character's ascender and descender are positions in the layout's space, so their mean is a
    // height inside the glyph that can serve directly as the point's y.
    const float middle = (h.ascender + h.descender) * 0.5f;
    EXPECT_EQ(TextUtilities::FindIntersectingLink(info, {h.origin + h.xAdvance * 0.5f, middle}), 0);
    const CharacterInfo& c = info.characterInfo[0];
    EXPECT_EQ(TextUtilities::FindIntersectingLink(info, {c.origin + 1.0f, middle}), -1);
    EXPECT_EQ(TextUtilities::FindIntersectingLink(info, {h.origin + 1.0f, h.ascender + 5.0f}), -1);

    // A link wrapped over two lines is hit on both.
    const TextInfo& wrapped = Lay("aa <link=x>bbbb cccc</link>", WidthOf("aa bbbb") + 1.0f).textInfo();
    ASSERT_EQ(wrapped.lineCount, 2);
    // The shown text is "aa bbbb cccc" and the rectangle has room for "aa bbbb", so index 10, the
    // third 'c', lies on the second line.
    const CharacterInfo& second = wrapped.characterInfo[10];
    ASSERT_EQ(second.lineNumber, 1);
    EXPECT_EQ(TextUtilities::FindIntersectingLink(wrapped,
                                                  {second.origin + 1.0f, (second.ascender + second.descender) * 0.5f}),
              0);

    // Its boxes: one per line, each over its part of the link.
    std::vector<Rect> boxes;
    TextUtilities::GetLinkBoxes(wrapped, 0, boxes);
    ASSERT_EQ(boxes.size(), 2u);
    const CharacterInfo& b = wrapped.characterInfo[3];
    // The first box begins at the link's first 'b', not at the start of the line where "aa"
    // stands.
    EXPECT_NEAR(boxes[0].xMin(), b.origin, 0.01f);
    EXPECT_TRUE(boxes[1].Contains({second.origin + 1.0f, (second.ascender + second.descender) * 0.5f}));
    // The second line lies lower, so the top of its box may touch the bottom of the first box but
    // not overlap it.
    EXPECT_LT(boxes[1].yMax(), boxes[0].yMin() + 0.01f);
    // There is no link 1. The call must also empty the list, which still holds the two boxes from
    // before.
    TextUtilities::GetLinkBoxes(wrapped, 1, boxes);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TextLayoutTest, OverflowModesCutWhatDoesNotFit) {
    // At two and a half line heights, two lines fit whole and the third does not, which fixes
    // where the cut has to fall.
    const float lineHeight = Lay("x").preferredHeight();
    const std::string text = "one two three four five six";
    const float width = WidthOf("three") + 1.0f;

    settings.overflowMode = TextOverflowModes::Overflow;
    TextLayout& overflow = Lay(text, width, lineHeight * 2.5f);
    EXPECT_TRUE(overflow.isTextOverflowing());
    const int allQuads = QuadCount(overflow.textInfo());

    settings.overflowMode = TextOverflowModes::Truncate;
    const TextInfo& truncated = Lay(text, width, lineHeight * 2.5f).textInfo();
    int cut = 0;
    for (const CharacterInfo& c : truncated.characterInfo) {
        EXPECT_EQ(c.isTruncated, c.lineNumber >= 2);
        cut += c.isTruncated ? 1 : 0;
    }
    // Without this check the loop would also pass for a text that fits and has nothing to cut.
    EXPECT_GT(cut, 0);
    EXPECT_LT(QuadCount(truncated), allQuads);

    settings.overflowMode = TextOverflowModes::Ellipsis;
    const TextInfo& ellipsis = Lay(text, width, lineHeight * 2.5f).textInfo();
    const int shown = QuadCount(ellipsis);
    int visible = 0;
    for (const CharacterInfo& c : ellipsis.characterInfo) {
        visible += c.isVisible ? 1 : 0;
    }
    // The ellipsis draws a quad but is not counted among the visible characters, hence one more.
    EXPECT_EQ(shown, visible + 1); // the "…"
    // The ellipsis has to fit on the last shown line too, so room must be made for it there.
    EXPECT_LE(ellipsis.lineInfo[1].width, width + 0.01f);

    // Without wrap a long line ends in "…" inside its rectangle.
    settings.wordWrapping = false;
    const TextInfo& single = Lay("a long line that does not fit", WidthOf("a long line") + 1.0f).textInfo();
    EXPECT_EQ(single.lineCount, 1);
    EXPECT_LE(single.lineInfo[0].width, WidthOf("a long line") + 1.01f);
    EXPECT_TRUE(single.characterInfo.back().isTruncated);
}

TEST_F(TextLayoutTest, AlignsLinesInTheRectangle) {
    const float width = WidthOf("abc");
    struct Case {
        HorizontalAlignment horizontal;
        VerticalAlignment vertical;
        float left;
        float top;
    };
    const float height = Lay("abc").preferredHeight();
    // The rectangle spans x from 10 to 210 and y from 100 to 300. For a text 40 wide and 24 high,
    // centring gives a left edge of 10 + 80 = 90 and a top of 300 - 88 = 212; right and bottom
    // alignment give 170 and 124.
    for (const Case c : {Case{HorizontalAlignment::Left, VerticalAlignment::Top, 10.0f, 300.0f},
                         {HorizontalAlignment::Center, VerticalAlignment::Middle, 10.0f + (200.0f - width) / 2,
                          300.0f - (200.0f - height) / 2},
                         {HorizontalAlignment::Right, VerticalAlignment::Bottom, 210.0f - width, 100.0f + height}}) {
        SCOPED_TRACE(static_cast<int>(c.horizontal));
        settings.horizontalAlignment = c.horizontal;
        settings.verticalAlignment = c.vertical;
        layout.SetSettings(settings);
        layout.SetText("abc");
        layout.SetRect(Rect(10.0f, 100.0f, 200.0f, 200.0f));
        // No Update call is needed here: textInfo brings the layout up to date, or the second and
        // third cases would see the positions of the one before.
        const TextInfo& info = layout.textInfo();
        EXPECT_NEAR(info.characterInfo[0].origin, c.left, 0.01f);
        // A line's ascender is measured from its baseline, unlike a character's, so the two are
        // added to get the top edge.
        EXPECT_NEAR(info.lineInfo[0].baseline + info.lineInfo[0].ascender, c.top, 0.01f);
    }
}

TEST_F(TextLayoutTest, VertexColoursCombineTextColourTagsAndGradient) {
    settings.color = Color(1, 1, 1, 0.5f);
    settings.enableVertexGradient = true;
    // The corners are given as top left, top right, bottom left and bottom right, while a quad's
    // vertices start at the bottom left and go up, then right. Each vertex colour is the product
    // of text colour, tag colour and corner: the alpha 0.5 becomes 128, and the green tag over the
    // blue corner leaves black.
    settings.colorGradient = VertexGradient(Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color::white);
    const TextInfo& info = Lay("a<color=#00FF00>b</color>").textInfo();
    ASSERT_EQ(QuadCount(info), 2);
    const auto& v = info.meshInfo[0].vertices;
    EXPECT_EQ(v[0].color, Color32(0, 0, 255, 128)); // bottom left of 'a'
    EXPECT_EQ(v[1].color, Color32(255, 0, 0, 128)); // top left
    EXPECT_EQ(v[2].color, Color32(0, 255, 0, 128)); // top right
    EXPECT_EQ(v[4].color, Color32(0, 0, 0, 128));   // bottom left of the green 'b'
    EXPECT_EQ(v[6].color, Color32(0, 255, 0, 128)); // top right of 'b'
    EXPECT_LT(v[0].position.y, v[1].position.y);
    EXPECT_LT(v[1].position.x, v[2].position.x);
}

// Every quad's texture area holds a glyph: some texel in it is well covered.
void ExpectQuadsCovered(const TextInfo& info) {
    for (const TextMeshInfo& mesh : info.meshInfo) {
        ASSERT_TRUE(mesh.texture);
        const int width = mesh.texture->width();
        const int height = mesh.texture->height();
        for (size_t q = 0; q < mesh.vertices.size(); q += 4) {
            // Vertices 0 and 2 of a quad are opposite corners, so their texture coordinates bound
            // its area. Multiplied by the texture size they become texels: 0.25 of a width of 512
            // is column 128.
            const Vector2 low = mesh.vertices[q].uv;
            const Vector2 high = mesh.vertices[q + 2].uv;
            float most = 0.0f;
            for (int y = static_cast<int>(low.y * height); y < static_cast<int>(high.y * height); ++y) {
                for (int x = static_cast<int>(low.x * width); x < static_cast<int>(high.x * width); ++x) {
                    most = std::max(most, mesh.texture->GetPixel(x, y).a);
                }
            }
            EXPECT_GT(most, 0.5f) << "quad " << q / 4;
        }
    }
}

TEST_F(TextLayoutTest, GlyphQuadsSampleTheirOwnAtlasAreaAlsoAfterTheAtlasGrows) {
    const std::string families[] = {"DejaVu Sans", "Droid Sans Fallback"};
    // The test depends on the atlas growing, so it works with a font made here instead of the
    // fixture's, whose atlas may already hold other glyphs.
    settings.font = Font::FromFamilies("Fresh", families);
    const TextInfo& first = Lay("Ab 漢").textInfo();
    ASSERT_EQ(QuadCount(first), 3);
    ExpectQuadsCovered(first);
    // Texture coordinates are shares of the atlas size, so growth moves them although the glyphs
    // stay put: row 100 is at about 0.39 in a height of 256, but at about 0.2 in 512.
    const int heightBefore = settings.font->atlas().height();

    // Another text of the same font fills the atlas with large glyphs until it grows.
    TextLayout big;
    TextSettings large = settings;
    large.fontSize = 96.0f;
    big.SetSettings(large);
    std::string many;
    // Sixty different characters, since a repeated one could reuse its glyph and would not fill
    // the atlas. They all take three bytes in UTF-8; the first, U+4E00, becomes E4 B8 80.
    for (char32_t c = U'一'; c < U'一' + 60; ++c) {
        many += static_cast<char>(0xE0 | (c >> 12));
        many += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        many += static_cast<char>(0x80 | (c & 0x3F));
    }
    big.SetText(many);
    big.SetRect(Rect(0, 0, 5000, 5000));
    ExpectQuadsCovered(big.textInfo());
    ASSERT_GT(settings.font->atlas().height(), heightBefore);

    // The first text notices that its texture coordinates moved and rebuilds its mesh.
    EXPECT_TRUE(layout.Update());
    ExpectQuadsCovered(layout.textInfo());
    EXPECT_EQ(layout.textInfo().meshInfo[0].texture, big.textInfo().meshInfo[0].texture); // one texture, one batch
}

TEST_F(TextLayoutTest, NonsenseSizesGiveFinitePositions) {
    for (float size : {0.0f, -5.0f, std::nanf(""), 1e9f}) {
        // Each odd size meets each odd scale, so a zero or NaN in one cannot hide behind a
        // sensible value in the other.
        for (float scale : {0.0f, -1.0f, std::nanf(""), 1.0f}) {
            SCOPED_TRACE(std::to_string(size) + " / " + std::to_string(scale));
            settings.fontSize = size;
            settings.pixelsPerUnit = scale;
            const TextInfo& info = Lay("ab").textInfo();
            for (const TextMeshInfo& mesh : info.meshInfo) {
                for (const TextVertex& v : mesh.vertices) {
                    EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
                }
            }
            EXPECT_TRUE(std::isfinite(layout.preferredWidth()));
        }
    }
}

TEST_F(TextLayoutTest, AnyTextLaysOutWithoutCrashing) {
    for (std::string_view text :
         {"<b><i><color=red><size=200%><link=x>deep", "</b></i></color></size></link></noparse>", "<<<<>>>>",
          "<size=0.0001>tiny</size>", "<size=4000>huge</size>", "\xf0\x9f\x98\x80 emoji \xff\xfe", "\t\ttabs\n\n\n",
          "<link>nameless</link>", "<color=>x</color>"}) {
        SCOPED_TRACE(text);
        // Both passes use a rectangle far too small for most of this, so the wrapping and cutting
        // code runs on the broken input as well. No string is empty, hence at least one line.
        for (bool wrap : {true, false}) {
            settings.wordWrapping = wrap;
            settings.overflowMode = wrap ? TextOverflowModes::Ellipsis : TextOverflowModes::Truncate;
            const TextInfo& info = Lay(text, 30.0f, 30.0f).textInfo();
            EXPECT_GE(info.lineCount, 1);
        }
    }
}

} // namespace
} // namespace Engine::Tests
