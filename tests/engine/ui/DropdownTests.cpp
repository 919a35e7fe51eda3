/*
 * Runs a dropdown through its life: setting values, opening the list, picking a row, clicking
 * elsewhere and fading. MakeDropdown builds the whole widget by hand, with a hidden template and a
 * listener that records raised values. Tests then act through its methods or through clicks at
 * screen positions, and look up the opened list by its object name. Since the list fades out,
 * closing is checked in two stages: IsExpanded turns false at once, while the list object goes
 * some frames later.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/ITextDisplay.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine {
namespace {

// Stands in for a real text component by just remembering the string it was given, so tests can
// read captions and rows. CloneInto has to carry that string and the graphic settings over itself.
class Label final : public Graphic, public ITextDisplay {
public:
    void SetDisplayedText(std::string_view value) override { shown = value; }
    Component* CloneInto(GameObject& target, CloneMap&) const override {
        auto* copy = target.AddComponent<Label>();
        CopyGraphicSettingsTo(*copy);
        copy->shown = shown;
        return copy;
    }
    std::string shown;
};

class DropdownTest : public UiEventTest {
protected:
    // A 200 × 30 dropdown at the centre; its list template (150 high) hangs below it, rows 30 high.
    Dropdown* MakeDropdown() {
        Canvas* canvas = MakeRaycastCanvas();
        auto* dropdown = Make<Dropdown>("dropdown", *canvas, {200, 30});
        dropdown->gameObject().AddComponent<Image>();
        caption = Make<Label>("caption", *dropdown, {200, 30});
        // The caption covers the whole dropdown, so it is taken out of raycasts to leave clicks to
        // the image beneath it. The item label below gets the same treatment.
        caption->SetRaycastTarget(false);
        RectTransform* templ = MakeRect("template", *dropdown, {200, 150}, {0, -100});
        templ->gameObject().AddComponent<Image>();
        auto* layout = templ->gameObject().AddComponent<VerticalLayoutGroup>();
        // With both height options off, rows keep their own 30 units; the click on the second row
        // relies on that.
        layout->SetChildControlHeight(false);
        layout->SetChildForceExpandHeight(false);
        auto* toggle = Make<Toggle>("item", *templ, {200, 30});
        toggle->gameObject().AddComponent<Image>();
        auto* text = Make<Label>("item label", *toggle, {200, 30});
        text->SetRaycastTarget(false);
        auto* item = toggle->gameObject().AddComponent<DropdownItem>();
        item->SetText(text);
        item->SetToggle(toggle);
        templ->gameObject().SetActive(false);
        dropdown->SetTemplate(templ);
        dropdown->SetCaptionText(caption);
        dropdown->AddOptions({"Low", "Medium", "High"});
        // Added after the options, so values holds only what later calls and clicks raise.
        dropdown->onValueChanged().AddListener([this](int v) { values.push_back(v); });
        return dropdown;
    }
    Label* caption = nullptr;
    std::vector<int> values;
};

TEST_F(DropdownTest, ValueIsClampedShownAndRaisedOnlyOnChange) {
    Dropdown* dropdown = MakeDropdown();
    EXPECT_EQ(caption->shown, "Low");
    // Setting 2 raises 2, and the repeat changes nothing. 9 is clamped to the last index, 2, so it
    // is silent too; -3 becomes 0 and raises 0.
    dropdown->SetValue(2);
    dropdown->SetValue(2);
    dropdown->SetValue(9);
    dropdown->SetValue(-3);
    EXPECT_EQ(values, (std::vector<int>{2, 0}));
    EXPECT_EQ(caption->shown, "Low");
    dropdown->SetValueWithoutNotify(1);
    EXPECT_EQ(caption->shown, "Medium");
    dropdown->ClearOptions();
    EXPECT_EQ(caption->shown, "");
}

TEST_F(DropdownTest, ListShowsTheOptionsAndAPickSetsTheValueAndCloses) {
    Dropdown* dropdown = MakeDropdown();
    dropdown->SetValueWithoutNotify(2);
    ClickAt({400, 300});
    ASSERT_TRUE(dropdown->IsExpanded());
    GameObject* list = GameObject::Find("Dropdown List");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> rows;
    for (const DropdownItem* item : list->GetComponentsInChildren<DropdownItem>()) {
        // The star marks a row whose toggle is on, which should be the current value's row alone.
        // The cast holds because the template's text is a Label.
        rows.push_back(static_cast<Label*>(item->text())->shown + (item->toggle()->isOn() ? " *" : ""));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Low", "Medium", "High *"}));
    Frame();             // lay the rows out
    // The list is centred at y = 200 and 150 high, so its top is 275. The first row covers 275 to
    // 245 and the second 245 to 215, with 230 in its middle.
    ClickAt({400, 230}); // the second row
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(values, std::vector<int>{1});
    EXPECT_FALSE(dropdown->IsExpanded());
    for (int i = 0; i < 20; ++i) {
        Frame(); // the list fades out first
    }
    EXPECT_EQ(GameObject::Find("Dropdown List"), nullptr);
    EXPECT_EQ(caption->shown, "Medium");
}

TEST_F(DropdownTest, ClickingOutsideClosesWithoutChange) {
    Dropdown* dropdown = MakeDropdown();
    ClickAt({400, 300});
    ASSERT_TRUE(dropdown->IsExpanded());
    // Both the dropdown and its list span x from 300 to 500, so this point misses them.
    ClickAt({700, 550});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(GameObject::Find("Blocker"), nullptr);
}

TEST_F(DropdownTest, ListFadesInAndOutOnRealTime) {
    Dropdown* dropdown = MakeDropdown();
    // A full fade takes 0.2 seconds. Six frames of 1/60 second are 0.1 seconds, hence the alpha of
    // 0.5 below.
    dropdown->SetAlphaFadeSpeed(0.2f);
    Time::SetTimeScale(0.0f); // a paused game's menus still animate
    dropdown->Show();
    // Held through a Ref because the list is destroyed later in the test, and get() then has to
    // give null.
    const Ref<GameObject> shown(GameObject::Find("Dropdown List"));
    ASSERT_NE(shown.get(), nullptr);
    const auto alpha = [](const Ref<GameObject>& list) { return list.get()->GetComponent<CanvasGroup>()->alpha(); };
    EXPECT_FLOAT_EQ(alpha(shown), 0.0f);
    for (int i = 0; i < 6; ++i) {
        Frame();
    }
    EXPECT_NEAR(alpha(shown), 0.5f, 0.01f);
    // Only six more frames are needed; the extra ones check that alpha stops at exactly 1.
    for (int i = 0; i < 12; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(alpha(shown), 1.0f);

    dropdown->Hide();
    EXPECT_FALSE(dropdown->IsExpanded());
    ASSERT_NE(shown.get(), nullptr) << "still there while it fades";
    EXPECT_FALSE(shown.get()->GetComponent<CanvasGroup>()->blocksRaycasts()) << "a closing list takes no clicks";
    for (int i = 0; i < 6; ++i) {
        Frame();
    }
    EXPECT_NEAR(alpha(shown), 0.5f, 0.01f);
    // Shown again mid-fade: the closing list goes at once and a new one fades in.
    dropdown->Show();
    Frame();
    EXPECT_EQ(shown.get(), nullptr);
    // Looked up after the frame, when the old list is gone, because both lists carry the same
    // name.
    const Ref<GameObject> again(GameObject::Find("Dropdown List"));
    ASSERT_NE(again.get(), nullptr);
    EXPECT_GT(alpha(again), 0.0f);
    dropdown->gameObject().SetActive(false);
    Frame();
    EXPECT_EQ(again.get(), nullptr) << "disabled: gone without a fade";
    EXPECT_EQ(GameObject::Find("Blocker"), nullptr);
}

} // namespace
} // namespace Engine
