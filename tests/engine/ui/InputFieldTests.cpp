#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/ITextDisplay.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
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
    input->Key(UIKey::Left);
    input->Key(UIKey::Backspace);
    Frame();
    EXPECT_EQ(field->text(), "Kav7");
    EXPECT_EQ(field->caretPosition(), 3);
    input->Key(UIKey::Submit);
    Frame();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(log,
              (std::vector<std::string>{"changed Kavi", "changed Kavi7", "changed Kav7", "submit Kav7", "end Kav7"}));
}

TEST_F(InputFieldTest, LimitCountsCharactersAndBadBytesAndControlsAreDropped) {
    InputField* field = MakeField();
    field->SetCharacterLimit(4);
    ClickAt({400, 300});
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
    field->SetText("abcdef\xc3");
    EXPECT_EQ(field->text(), "abcd");
}

TEST_F(InputFieldTest, CancelRestoresAndLeavingTheFieldEndsTheEdit) {
    InputField* field = MakeField();
    field->SetTextWithoutNotify("old");
    ClickAt({400, 300});
    input->Type("er");
    Frame();
    input->Key(UIKey::Cancel);
    Frame();
    EXPECT_EQ(field->text(), "old");
    EXPECT_FALSE(field->isFocused());
    log.clear();
    ClickAt({400, 300});
    input->Type("!");
    Frame();
    ClickAt({10, 10});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(log, (std::vector<std::string>{"changed old!", "end old!"}));
    input->Type("ignored");
    Frame();
    EXPECT_EQ(field->text(), "old!");
}

} // namespace
} // namespace Engine
