/*
 * Drives an InputField with simulated clicks, keys and typing, then reads back its text, caret,
 * selection anchor, events and caret mesh. Input is queued on the fixture's input object and takes
 * effect when Frame() runs, so the tests call Frame() between a step and its checks. A click at
 * the screen centre, (400, 300), gives the field focus, and one at (10, 10) misses it. Editing is
 * tested with a fake label that records the shown string; the caret tests swap in a real Text,
 * because caret positions come from laid-out characters.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/platform/Clipboard.h"
#include "engine/runtime/Time.h"
#include "engine/text/Font.h"
#include "engine/text/TextInfo.h"
#include "engine/ui/ITextDisplay.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine {
namespace {

// A label that keeps what it was told to show.
class FakeLabel final : public Graphic, public ITextDisplay {
public:
    void SetDisplayedText(std::string_view value) override { shown = value; }
    std::string shown;
};

class InputFieldTest : public UiEventTest {
protected:
    // The label and the placeholder cover the same 200 × 40 rectangle as the field, so both stop
    // being raycast targets and a click reaches the Image on the field itself.
    InputField* MakeField() {
        Canvas* canvas = MakeRaycastCanvas();
        auto* field = Make<InputField>("name", *canvas, {200, 40});
        field->gameObject().AddComponent<Image>();
        auto* label = Make<FakeLabel>("text", *field, {200, 40});
        label->SetRaycastTarget(false);
        auto* hint = Make<Image>("placeholder", *field, {200, 40});
        hint->SetRaycastTarget(false);
        field->SetTextComponent(label);
        field->SetPlaceholder(hint);
        // The three events write to one log, which lets a test check their order as well as their
        // arguments. The listeners capture the fixture, so it has to outlive any event the field
        // raises.
        field->onValueChanged().AddListener([this](const std::string& t) { log.push_back("changed " + t); });
        field->onEndEdit().AddListener([this](const std::string& t) { log.push_back("end " + t); });
        field->onSubmit().AddListener([this](const std::string& t) { log.push_back("submit " + t); });
        this->label = label;
        this->hint = hint;
        return field;
    }
    FakeLabel* label = nullptr;
    Image* hint = nullptr;
    std::vector<std::string> log;
};

TEST_F(InputFieldTest, ClickFocusesTypingEditsAndSubmitEnds) {
    InputField* field = MakeField();
    EXPECT_TRUE(hint->enabled());
    ClickAt({400, 300});
    ASSERT_TRUE(field->isFocused());
    input->Type("Kavi");
    Frame();
    input->Type("7");
    Frame();
    EXPECT_EQ(label->shown, "Kavi7");
    EXPECT_FALSE(hint->enabled());
    // Two keys in one frame are handled in order: the caret goes from 5 to 4, then Backspace
    // removes the "i" before it and leaves the caret at 3.
    input->Key(UIKey::Left);
    input->Key(UIKey::Backspace);
    Frame();
    EXPECT_EQ(field->text(), "Kav7");
    EXPECT_EQ(field->caretPosition(), 3);
    input->Key(UIKey::Submit);
    Frame();
    EXPECT_FALSE(field->isFocused());
    // Typing several characters in one frame raises a single change event. Submit comes before the
    // end of the edit.
    EXPECT_EQ(log,
              (std::vector<std::string>{"changed Kavi", "changed Kavi7", "changed Kav7", "submit Kav7", "end Kav7"}));
}

TEST_F(InputFieldTest, LimitCountsCharactersAndBadBytesAndControlsAreDropped) {
    InputField* field = MakeField();
    field->SetCharacterLimit(4);
    ClickAt({400, 300});
    // The control character and the byte that is not valid UTF-8 are dropped before the limit
    // counts. Five characters remain and four fit, which is 12 bytes, so both the limit and the
    // caret count characters.
    input->Type("日本\x01\xff語です");
    Frame();
    EXPECT_EQ(field->text(), "日本語で");
    EXPECT_EQ(field->caretPosition(), 4);
    input->Type("x");
    Frame();
    EXPECT_EQ(field->text(), "日本語で");
    input->Key(UIKey::Home);
    input->Key(UIKey::Delete);
    Frame();
    EXPECT_EQ(field->text(), "本語で");
    // Text set from code is cut to the limit as well.
    field->SetText("abcdef\xc3");
    EXPECT_EQ(field->text(), "abcd");
}

TEST_F(InputFieldTest, CancelRestoresAndLeavingTheFieldEndsTheEdit) {
    InputField* field = MakeField();
    field->SetTextWithoutNotify("old");
    ClickAt({400, 300});
    input->Type("er");
    Frame();
    // Cancel goes back to the text the edit began with, undoing "older" to "old".
    input->Key(UIKey::Cancel);
    Frame();
    EXPECT_EQ(field->text(), "old");
    EXPECT_FALSE(field->isFocused());
    log.clear();
    ClickAt({400, 300});
    input->Type("!");
    Frame();
    // Clicking elsewhere keeps the edit and raises the end event without a submit event.
    ClickAt({10, 10});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(log, (std::vector<std::string>{"changed old!", "end old!"}));
    input->Type("ignored");
    Frame();
    EXPECT_EQ(field->text(), "old!");
}

TEST_F(InputFieldTest, ShiftSelectsAndEditsReplaceTheSelection) {
    InputField* field = MakeField();
    field->SetTextWithoutNotify("hello world");
    ClickAt({400, 300});
    struct Step {
        const char* what;
        std::vector<UIKey> keys;
        bool shift;
        std::string typed;
        std::string text;
        int caret;
        int anchor;
    };
    // Each row starts from the state the row before it left, so their order matters. With Shift
    // the anchor stays and the caret moves; without it an arrow key collapses the selection to one
    // of its edges and goes no further: Left with 9..11 selected lands on 9, not 8.
    const Step steps[] = {
        {"shift+left", {UIKey::Left}, true, "", "hello world", 10, 11},
        {"shift+home", {UIKey::Home}, true, "", "hello world", 0, 11},
        {"shift+end", {UIKey::End}, true, "", "hello world", 11, 11},
        {"back over the word", {UIKey::Left}, true, "", "hello world", 10, 11},
        {"", {UIKey::Left}, true, "", "hello world", 9, 11},
        {"typing replaces", {}, false, "LD", "hello worLD", 11, 11},
        {"shift+left twice", {UIKey::Left}, true, "", "hello worLD", 10, 11},
        {"", {UIKey::Left}, true, "", "hello worLD", 9, 11},
        {"left lands on the near edge", {UIKey::Left}, false, "", "hello worLD", 9, 9},
        {"select all", {UIKey::SelectAll}, false, "", "hello worLD", 11, 0},
        {"right lands on the far edge", {UIKey::Right}, false, "", "hello worLD", 11, 11},
        {"shift+home then backspace", {UIKey::Home}, true, "", "hello worLD", 0, 11},
        {"", {UIKey::Backspace}, false, "", "", 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Shift stays down across frames until it is lifted, so each step sets it before sending
        // its keys.
        if (step.shift) {
            input->Hold(UIKey::Shift);
        } else {
            input->Lift(UIKey::Shift);
        }
        for (const UIKey key : step.keys) {
            input->Key(key);
        }
        input->Type(step.typed);
        Frame();
        EXPECT_EQ(field->text(), step.text);
        EXPECT_EQ(field->caretPosition(), step.caret);
        EXPECT_EQ(field->selectionAnchorPosition(), step.anchor);
    }
    // Emptying the field raises a change event too, with an empty string after the prefix.
    EXPECT_EQ(log.back(), "changed ");
}

TEST_F(InputFieldTest, CopyCutAndPasteGoThroughTheClipboard) {
    InputField* field = MakeField();
    field->SetTextWithoutNotify("日本語");
    field->SetCharacterLimit(5);
    ClickAt({400, 300});
    // Two shifted steps move the caret from 3 to 1 while the anchor stays at 3, which selects the
    // last two characters.
    input->Hold(UIKey::Shift);
    input->Key(UIKey::Left);
    Frame();
    input->Key(UIKey::Left);
    Frame();
    input->Lift(UIKey::Shift);
    EXPECT_EQ(field->selectedText(), "本語");
    input->Key(UIKey::Copy);
    Frame();
    EXPECT_EQ(Clipboard::GetText(), "本語");
    EXPECT_EQ(field->text(), "日本語");
    input->Key(UIKey::Cut);
    Frame();
    EXPECT_EQ(field->text(), "日");
    EXPECT_EQ(Clipboard::GetText(), "本語");
    // A paste is typing: line breaks and other controls are dropped from a one-line field, and the
    // limit holds.
    Clipboard::SetText("a\nb\tc\x01"
                       "defgh");
    // Dropping the controls leaves "abcdefgh", and the limit of 5 has room for four characters
    // after the one in the field. The literal above is in two pieces because "d", "e" and "f"
    // would otherwise be read as part of the hex escape.
    input->Key(UIKey::Paste);
    Frame();
    EXPECT_EQ(field->text(), "日abcd");
    EXPECT_EQ(field->caretPosition(), 5);
    // A read-only field still copies but neither cuts nor pastes.
    field->SetReadOnly(true);
    // This marker would be overwritten if the cut below copied the selection.
    Clipboard::SetText("kept");
    input->Key(UIKey::SelectAll);
    Frame();
    input->Key(UIKey::Cut);
    Frame();
    EXPECT_EQ(Clipboard::GetText(), "kept");
    input->Key(UIKey::Copy);
    Frame();
    EXPECT_EQ(Clipboard::GetText(), "日abcd");
    input->Key(UIKey::Paste);
    // Everything is still selected, so an accepted "x" would replace the whole text.
    input->Type("x");
    Frame();
    EXPECT_EQ(field->text(), "日abcd");
}

TEST_F(InputFieldTest, HeldEditingKeysRepeatAfterADelay) {
    InputField* field = MakeField();
    field->SetTextWithoutNotify(std::string(100, 'x'));
    ClickAt({400, 300});
    Time::SetTimeScale(0.0f); // real time, as the system's repeat
    input->Hold(UIKey::Backspace);
    Frame();
    EXPECT_EQ(field->text().size(), 99u) << "the press";
    for (int i = 0; i < 29; ++i) { // just under half a second
        Frame();
    }
    EXPECT_EQ(field->text().size(), 99u) << "no repeat before the delay";
    // The loop ends 60 frames, or one second, after the press. Half of that is the delay, and the
    // other half at 30 a second gives about 15 removals; the tolerance of 2 covers rounding to
    // whole frames.
    for (int i = 0; i < 31; ++i) { // another half second: 30 repeats a second, one per frame at most
        Frame();
    }
    EXPECT_NEAR(static_cast<double>(99 - field->text().size()), 15.0, 2.0);
    input->Lift(UIKey::Backspace);
    const std::size_t left = field->text().size();
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    EXPECT_EQ(field->text().size(), left) << "released: no more";
}

class InputFieldCaretTest : public InputFieldTest {
protected:
    void SetUp() override {
        InputFieldTest::SetUp();
        // The default font is loaded here just to see whether it can be. Skipping in SetUp keeps
        // the test body from running on a machine without one.
        try {
            (void)Font::Default();
        } catch (const IOException& error) {
            GTEST_SKIP() << error.what();
        }
    }
    // A field whose label is a real text, so the caret has characters to stand between.
    InputField* MakeTextField() {
        // The real text takes over from the fake label, so label->shown no longer follows the
        // field in these tests.
        InputField* field = MakeField();
        auto* text = Make<Text>("real text", *field, {200, 40});
        text->SetRaycastTarget(false);
        text->SetFontSize(20.0f);
        field->SetTextComponent(text);
        this->text = text;
        return field;
    }
    static std::vector<std::pair<float, float>> Quads(Graphic& graphic) {
        std::vector<std::pair<float, float>> spans; // x from, x to of each quad
        const auto v = graphic.mesh().vertices();
        // Relies on four consecutive vertices for each quad, with the first and third at opposite
        // corners.
        for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
            spans.emplace_back(v[i].position.x, v[i + 2].position.x);
        }
        return spans;
    }
    Text* text = nullptr;
};

TEST_F(InputFieldCaretTest, CaretBlinksOnRealTimeAndShowsAtOnceAfterAMove) {
    InputField* field = MakeTextField();
    field->SetTextWithoutNotify("abc");
    // The caret graphic does not exist until the field first gets focus.
    EXPECT_EQ(field->caretGraphic(), nullptr);
    ClickAt({400, 300});
    Graphic* caret = field->caretGraphic();
    ASSERT_NE(caret, nullptr);
    EXPECT_FALSE(caret->raycastTarget());
    EXPECT_LT(caret->transform().GetSiblingIndex(), text->transform().GetSiblingIndex()) << "drawn under the text";
    const TextInfo& info = text->textInfo();
    // The caret stands after the third character, so its x is that character's origin plus its
    // advance.
    const CharacterInfo& last = info.characterInfo[2];
    auto quads = Quads(*caret);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].first, last.origin + last.xAdvance);
    EXPECT_FLOAT_EQ(quads[0].second - quads[0].first, field->caretWidth());

    Time::SetTimeScale(0.0f); // the blink keeps going in a paused game
    // The blink rate is in periods per second, and half a period is one phase. Sampling for 2.2
    // phases takes in the changes after the first and second but stops before the third, hence two
    // flips.
    const float half = 0.5f / field->caretBlinkRate();
    std::vector<bool> shown;
    for (float t = 0; t < 2.2f * half; t += 1.0f / 60.0f) {
        Frame();
        shown.push_back(!caret->mesh().vertices().empty());
    }
    int flips = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        flips += shown[i] != shown[i - 1] ? 1 : 0;
    }
    EXPECT_EQ(flips, 2) << "off after half a period, on again after a whole one";
    // Waits for the hidden phase; with the caret already visible, the check after the key would
    // prove nothing.
    while (field->isCaretVisible()) {
        Frame();
    }
    input->Key(UIKey::Left);
    Frame();
    quads = Quads(*caret);
    ASSERT_EQ(quads.size(), 1u) << "a move shows the caret at once";
    EXPECT_FLOAT_EQ(quads[0].first, last.origin);
    // A rate of 0 turns blinking off. The half period above divides by the rate, so it has to be
    // worked out before this.
    field->SetCaretBlinkRate(0);
    for (int i = 0; i < 120; ++i) {
        Frame();
        ASSERT_TRUE(field->isCaretVisible()) << "steady";
    }
}

TEST_F(InputFieldCaretTest, SelectionHighlightsEachLineItCovers) {
    InputField* field = MakeTextField();
    field->SetLineType(InputField::LineType::MultiLineNewline);
    field->SetTextWithoutNotify("ab\ncd");
    // A steady caret keeps its quad in the mesh, so the count below does not depend on the blink
    // phase.
    field->SetCaretBlinkRate(0);
    ClickAt({400, 300});
    field->SetCaretPosition(5);
    // The indices are a 0, b 1, line break 2, c 3, d 4. Anchor 1 and caret 5 therefore select from
    // "b" to the end of the text.
    field->SetSelectionAnchorPosition(1);
    Frame();
    Graphic* caret = field->caretGraphic();
    const TextInfo& info = text->textInfo();
    const auto quads = Quads(*caret);
    ASSERT_EQ(quads.size(), 3u) << "\"b\\n\" on the first line, \"cd\" on the second, then the caret";
    EXPECT_FLOAT_EQ(quads[0].first, info.characterInfo[1].origin);
    EXPECT_FLOAT_EQ(quads[1].first, info.characterInfo[3].origin);
    const float end = info.characterInfo[4].origin + info.characterInfo[4].xAdvance;
    EXPECT_FLOAT_EQ(quads[1].second, end);
    EXPECT_FLOAT_EQ(quads[2].first, end) << "the caret at the moving end";
    // Vertex 0 belongs to the first highlight; the caret's quad comes last.
    EXPECT_EQ(Color(caret->mesh().vertices()[0].color), Color(Color32(field->selectionColor())));
    ClickAt({10, 10});
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(caret->mesh().vertices().empty()) << "nothing drawn once the edit ended";
}

TEST_F(InputFieldCaretTest, PressPlacesTheCaretShiftPressExtendsAndDragSelects) {
    InputField* field = MakeTextField();
    field->SetTextWithoutNotify("hello world");
    // The text has to be laid out first, because the cases below turn character positions into
    // click points as the table is built.
    Canvas::ForceUpdateCanvases();
    const TextInfo& info = text->textInfo();
    // The field and its text share the screen centre, so a character's screen x is 400 + its local x.
    const auto screenAt = [&](int index, float share) {
        // share is how far across the character's advance to point: 0.25 is in its left half, 0.75
        // in its right.
        const CharacterInfo& c = info.characterInfo[static_cast<std::size_t>(index)];
        return Vector2{400 + c.origin + c.xAdvance * share, 300 + (c.ascender + c.descender) / 2};
    };
    struct Case {
        const char* what;
        Vector2 at;
        bool shift;
        int caret, anchor;
    };
    // A press goes to the nearer side of a character: on the "w" at index 6 that is 6 or 7. The
    // shifted press keeps the anchor 7 from the row before it, so the order of the rows matters.
    const Case cases[] = {
        {"left half of w", screenAt(6, 0.25f), false, 6, 6}, {"right half of w", screenAt(6, 0.75f), false, 7, 7},
        {"shift on the r", screenAt(8, 0.4f), true, 8, 7},   {"past the end", {490, 300}, false, 11, 11},
        {"left of the start", {301, 300}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shift) {
            input->Hold(UIKey::Shift);
        }
        ClickAt(c.at);
        input->Lift(UIKey::Shift);
        EXPECT_TRUE(field->isFocused());
        EXPECT_EQ(field->caretPosition(), c.caret);
        EXPECT_EQ(field->selectionAnchorPosition(), c.anchor);
    }
    // The press lands before "h" at 0 and the drag ends past the middle of "o", at 5. Frames in
    // between let the field see the press, the move and the release separately.
    input->MoveTo(screenAt(0, 0.1f));
    input->Press();
    Frame();
    input->MoveTo(screenAt(4, 0.9f));
    Frame();
    input->Release();
    Frame();
    EXPECT_EQ(field->selectedText(), "hello");
    EXPECT_EQ(field->text(), "hello world") << "placing the caret changes nothing";
}

TEST_F(InputFieldCaretTest, ANewTextComponentGetsACaretOfItsOwn) {
    InputField* field = MakeTextField();
    ClickAt({400, 300});
    // A Ref reads as null once its object is destroyed, which a plain pointer could not show.
    const Ref<Graphic> old(field->caretGraphic());
    ASSERT_NE(old.get(), nullptr);
    // The new text has another parent and another size than the old one, so the checks can tell
    // which of the two the caret follows. The swap happens while the field has focus.
    RectTransform* elsewhere = MakeRect("elsewhere", *field, {200, 40});
    auto* other = Make<Text>("other text", *elsewhere, {150, 30});
    field->SetTextComponent(other);
    Frame();
    EXPECT_EQ(old.get(), nullptr) << "the old caret went with the old text";
    ASSERT_NE(field->caretGraphic(), nullptr);
    EXPECT_EQ(field->caretGraphic()->transform().parent(), &elsewhere->transform());
    EXPECT_TRUE(field->caretGraphic()->rectTransform().sizeDelta().Equals({150, 30})) << "the new text's rectangle";
}

} // namespace
} // namespace Engine
