/*
 * Checks how tagged text becomes a flat list of characters, each holding an index into a list of
 * styles, plus a list of links. Parse runs the parser with tags enabled, and Shown turns the
 * surviving characters back into UTF-8 so that a table can compare plain strings. The table's rule
 * is that a tag disappears only if it is known, well formed and paired; otherwise it stays as
 * text. The later tests look at broken UTF-8, style values and link ranges.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/text/RichText.h"

namespace Engine::Tests {
namespace {

// Writes one to three bytes per code point, so it covers values up to U+FFFF. U+FFFD, for example,
// becomes EF BF BD.
std::string Shown(const ParsedText& parsed) {
    std::string out;
    for (const StyledCharacter& c : parsed.characters) {
        const char32_t cp = c.codepoint;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// `size` is the base that relative sizes start from: with 20, a 50% tag gives 10.
ParsedText Parse(std::string_view text, float size = 20.0f) {
    ParsedText parsed;
    RichText::Parse(text, true, {size, false, false}, parsed);
    return parsed;
}

TEST(RichText, KnownTagsVanishAndBadOrUnbalancedTagsStayText) {
    struct Case {
        std::string_view in;
        std::string_view shown;
    };
    // A closing tag pairs with the nearest open one of its name: in "<b>a<b>b</b>" the inner pair
    // goes and the outer tag stays as text. Pairs are matched per name, so the crossed
    // "<b><i>x</b></i>" loses all four tags. A stray '<' is text and reading resumes right after
    // it, which lets "<<b>x</b>" still find its tag.
    for (const Case c : {Case{"<b>bold</b>", "bold"},
                         {"<B>case</B><I>x</i>", "casex"},
                         {"<color=#FF000080>red</color>", "red"},
                         {"<color=\"blue\">q</color>", "q"},
                         {"<size=150%>big</size><size=+2>b</size><size=12>c</size>", "bigbc"},
                         {"<link=\"id\">go</link>", "go"},
                         {"<b>never closed", "<b>never closed"},
                         {"closed</b> never opened", "closed</b> never opened"},
                         {"<b>a<b>b</b>", "<b>ab"},
                         {"<unknown>x</unknown>", "<unknown>x</unknown>"},
                         {"<size=abc>x</size>", "<size=abc>x</size>"},
                         {"<size=-100>x</size>", "<size=-100>x</size>"},
                         {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>"},
                         {"<b=1>x</b>", "<b=1>x</b>"},
                         {"<noparse><b>x</b></noparse>", "<b>x</b>"},
                         {"<noparse>x", "<noparse>x"},
                         {"a < b > c", "a < b > c"},
                         {"<<b>x</b>", "<x"},
                         {"<b><i>x</b></i>", "x"},
                         {"<", "<"},
                         {"</>", "</>"},
                         {"", ""},
                         {"line\r\nbreak", "line\nbreak"}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Shown(Parse(c.in)), c.shown);
    }
}

TEST(RichText, TakesTextAsWrittenWhenRichTextIsOff) {
    ParsedText parsed;
    RichText::Parse("<b>x</b>", false, {}, parsed);
    EXPECT_EQ(Shown(parsed), "<b>x</b>");
}

TEST(RichText, BadUtf8BecomesReplacementCharacters) {
    // Seven bytes give seven characters, because each broken byte counts by itself. The lead byte
    // 0xC3 must not swallow the '(' behind it, or valid text would be lost.
    const ParsedText parsed = Parse("a\xff\xc3(b\xe4\xb8");
    // a, bad lead, lead without continuation, '(', b, cut-off sequence (two bytes)
    ASSERT_EQ(parsed.characters.size(), 7u);
    EXPECT_EQ(parsed.characters[1].codepoint, 0xFFFDu);
    EXPECT_EQ(parsed.characters[2].codepoint, 0xFFFDu);
    EXPECT_EQ(parsed.characters[3].codepoint, U'(');
    EXPECT_EQ(parsed.characters[4].codepoint, U'b');
}

TEST(RichText, StylesFollowTheTagsAroundEachCharacter) {
    const ParsedText parsed = Parse("<b>a</b>b<color=red>c</color><size=50%>d</size><i>e</i>", 20.0f);
    ASSERT_EQ(Shown(parsed), "abcde");
    // Characters store a style index rather than the style, so each lookup goes through
    // parsed.styles. Positions 0 to 4 are the letters a to e.
    const auto style = [&](int i) { return parsed.styles[static_cast<size_t>(parsed.characters[i].style)]; };
    EXPECT_TRUE(style(0).bold);
    EXPECT_FALSE(style(1).bold);
    EXPECT_TRUE(style(2).hasColor);
    EXPECT_EQ(style(2).color, Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(style(3).size, 10.0f);
    EXPECT_FLOAT_EQ(style(1).size, 20.0f);
    EXPECT_TRUE(style(4).italic);
    EXPECT_EQ(parsed.characters[1].sourceIndex, 8); // byte offset of 'b' after "<b>a</b>"
}

TEST(RichText, LinksRecordTheirIdAndCharacters) {
    const ParsedText parsed = Parse("see <link=\"a\">here</link> and <link=b>th<b>e</b>re</link>");
    ASSERT_EQ(parsed.links.size(), 2u);
    EXPECT_EQ(parsed.links[0].id, "a");
    // Ranges count shown characters, not source bytes: "see " fills 0 to 3, "here" 4 to 7 and "
    // and " 8 to 12, so the second link starts at 13. The bold tags inside it add nothing to its
    // count of 5.
    EXPECT_EQ(parsed.links[0].firstCharacter, 4);
    EXPECT_EQ(parsed.links[0].characterCount, 4);
    EXPECT_EQ(parsed.links[1].id, "b");
    EXPECT_EQ(parsed.links[1].firstCharacter, 13);
    EXPECT_EQ(parsed.links[1].characterCount, 5);
    // A style also carries the index of its link in parsed.links, with -1 for text outside links.
    // Character 14 is the 'h' of "there".
    EXPECT_EQ(parsed.styles[static_cast<size_t>(parsed.characters[14].style)].link, 1);
    EXPECT_EQ(parsed.styles[static_cast<size_t>(parsed.characters[0].style)].link, -1);
}

} // namespace
} // namespace Engine::Tests
