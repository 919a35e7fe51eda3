#pragma once

#include <string>
#include <string_view>

#include "engine/core/PersistentEvent.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Graphic;

// A one-line (or multi-line) text box. Selecting it focuses it; while focused it takes the typed text
// and the editing keys from the input module (left, right, home, end, backspace, delete), keeping at
// most characterLimit characters (0: no limit). Submit ends the edit of a single-line field and raises
// onSubmit then onEndEdit; cancel restores the text from before the edit (when asked) and ends it;
// losing the selection ends it too. onValueChanged fires once per change of the text. The text
// component and the placeholder (shown while empty) are any graphics implementing ITextDisplay.
// Lengths and the caret count Unicode code points; malformed UTF-8 is dropped.
class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IPointerClickHandler,
                   public ISubmitHandler {
public:
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

    struct Settings {
        std::string text;
        int characterLimit = 0;
        LineType lineType = LineType::SingleLine;
        bool readOnly = false;
        bool restoreOriginalTextOnEscape = true;
        Ref<Graphic> textComponent;
        Ref<Graphic> placeholder;
    };

    [[nodiscard]] const std::string& text() const { return settings.text; }
    void SetText(std::string_view value) { Set(value, true); }
    void SetTextWithoutNotify(std::string_view value) { Set(value, false); }
    [[nodiscard]] int characterLimit() const { return settings.characterLimit; }
    // Negative values count as 0; the text is cut to the new limit.
    void SetCharacterLimit(int value);
    [[nodiscard]] LineType lineType() const { return settings.lineType; }
    void SetLineType(LineType value) { settings.lineType = value; }
    [[nodiscard]] bool readOnly() const { return settings.readOnly; }
    void SetReadOnly(bool value) { settings.readOnly = value; }
    [[nodiscard]] bool restoreOriginalTextOnEscape() const { return settings.restoreOriginalTextOnEscape; }
    void SetRestoreOriginalTextOnEscape(bool value) { settings.restoreOriginalTextOnEscape = value; }
    [[nodiscard]] Graphic* textComponent() const { return settings.textComponent.get(); }
    void SetTextComponent(Graphic* value);
    [[nodiscard]] Graphic* placeholder() const { return settings.placeholder.get(); }
    void SetPlaceholder(Graphic* value);

    [[nodiscard]] bool isFocused() const { return focused; }
    // In code points, 0..length.
    [[nodiscard]] int caretPosition() const { return caret; }
    void SetCaretPosition(int value);

    // Focuses the field (selecting it when an event system is there).
    void ActivateInputField();
    // Ends the edit: onEndEdit with the text.
    void DeactivateInputField();

    [[nodiscard]] PersistentEvent<const std::string&>& onValueChanged() { return valueChanged; }
    [[nodiscard]] PersistentEvent<const std::string&>& onEndEdit() { return endEdit; }
    [[nodiscard]] PersistentEvent<const std::string&>& onSubmit() { return submitted; }

    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    void Set(std::string_view value, bool sendCallback);
    void Insert(std::string_view codePoint);
    void Erase(int from, int count);
    void UpdateLabel();
    [[nodiscard]] int length() const;

    Settings settings;
    PersistentEvent<const std::string&> valueChanged;
    PersistentEvent<const std::string&> endEdit;
    PersistentEvent<const std::string&> submitted;
    std::string original;
    int caret = 0;
    bool focused = false;
};

} // namespace Engine
