#pragma once

#include <string>
#include <string_view>

#include "engine/core/PersistentEvent.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIInputSource.h"

namespace Engine {

class Graphic;
class VertexHelper;

namespace detail {
class InputFieldCaret;
}

// A one-line (or multi-line) text box. Selecting it focuses it; while focused it takes the typed text
// and the editing keys from the input module (left, right, home, end, backspace, delete), keeping at
// most characterLimit characters (0: no limit). Submit ends the edit of a single-line field and raises
// onSubmit then onEndEdit; cancel restores the text from before the edit (when asked) and ends it;
// losing the selection ends it too. onValueChanged fires once per change of the text. The text
// component and the placeholder (shown while empty) are any graphics implementing ITextDisplay.
// Lengths and the caret count Unicode code points; malformed UTF-8 is dropped.
//
// The selection runs from the anchor to the caret. Shift with an arrow, Home or End moves the caret and
// keeps the anchor; without Shift a move drops the selection (Left and Right land on its near edge).
// Select-all, copy, cut and paste go through the system clipboard; typing, Backspace and Delete replace
// the selection. A press puts the caret at the character boundary under the pointer (Shift: extends the
// selection to it) and a drag selects up to the pointer; arrows, Backspace and Delete held down repeat
// (after half a second, 30 times a second) as the system's key repeat would, when the text component is a Text. While
// focused, the highlighted selection and a caret blinking caretBlinkRate times a
// second (0: steady) are drawn just below the text, when the text component is a Text.
class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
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
        Color caretColor{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
        Color selectionColor{168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};
        float caretBlinkRate = 0.85f;
        float caretWidth = 1.0f; // canvas units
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

    [[nodiscard]] Color caretColor() const { return settings.caretColor; }
    void SetCaretColor(Color value);
    [[nodiscard]] Color selectionColor() const { return settings.selectionColor; }
    void SetSelectionColor(Color value);
    [[nodiscard]] float caretBlinkRate() const { return settings.caretBlinkRate; }
    // Blinks per second of real time; negative counts as 0 (steady).
    void SetCaretBlinkRate(float value);
    [[nodiscard]] float caretWidth() const { return settings.caretWidth; }
    // Negative counts as 0.
    void SetCaretWidth(float value);

    [[nodiscard]] bool isFocused() const { return focused; }
    // In code points, 0..length. Setting it drops the selection.
    [[nodiscard]] int caretPosition() const { return caret; }
    void SetCaretPosition(int value);
    // The other end of the selection; equal to the caret when nothing is selected.
    [[nodiscard]] int selectionAnchorPosition() const { return anchor; }
    void SetSelectionAnchorPosition(int value);
    [[nodiscard]] int selectionFocusPosition() const { return caret; }
    void SetSelectionFocusPosition(int value);
    [[nodiscard]] bool hasTextSelection() const { return anchor != caret; }
    // The selected text (empty when nothing is selected).
    [[nodiscard]] std::string selectedText() const;
    // Selects the whole text, the caret at its end.
    void SelectAll();
    // Whether the caret shows now (focused, in the visible half of a blink).
    [[nodiscard]] bool isCaretVisible() const { return focused && blinkOn; }
    // What draws the caret and the selection; null until the field was first focused with a text
    // component.
    [[nodiscard]] Graphic* caretGraphic() const;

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
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    friend class detail::InputFieldCaret;

    void Set(std::string_view value, bool sendCallback);
    void Insert(std::string_view codePoint);
    // Inserts what passes the typing rules (control characters dropped, newlines only where they are text).
    void InsertTyped(std::string_view text);
    void Erase(int from, int count);
    void DeleteSelection();
    void MoveCaret(int position, bool extend);
    void EditKeys(const IUIInputSource& input);
    // Whether an editing key acts this frame: pressed now, or held long enough to repeat.
    bool KeyFires(const IUIInputSource& input, UIKey key);
    void UpdateLabel();
    [[nodiscard]] int length() const;
    // Restarts the blink (the caret shows at once after it moved) and redraws the caret.
    void CaretChanged();
    void EnsureCaretGraphic();
    // The character boundary nearest a screen point on the text, or -1 without a Text label.
    [[nodiscard]] int PositionAt(Vector2 screenPoint) const;
    [[nodiscard]] bool ShiftHeld() const;
    void PopulateCaret(VertexHelper& vh) const;

    Settings settings;
    PersistentEvent<const std::string&> valueChanged;
    PersistentEvent<const std::string&> endEdit;
    PersistentEvent<const std::string&> submitted;
    std::string original;
    std::string beforeEdit;
    int caret = 0;
    int anchor = 0;
    bool focused = false;
    bool blinkOn = true;
    float blinkStart = 0.0f;
    Ref<detail::InputFieldCaret> caretDrawing;
    uint64_t drawnTextVersion = 0; // the text component's mesh the caret was placed for
    int repeatingKey = -1;         // the held editing key (a UIKey), or -1
    float nextKeyRepeat = 0.0f;
};

} // namespace Engine
