/*
 * Edits a line or block of UTF-8 text while the field is focused, and keeps a label, a placeholder
 * and a caret graphic in step with it. Caret and anchor are positions counted in code points, with
 * the selection between them, and are turned into byte offsets only where the string is read or
 * changed. Selecting the object focuses the field; OnUpdateSelected then reads the keys each time
 * it is called, lets EditKeys change the text and reports the outcome once. Mouse positions and
 * caret drawing rely on the character layout of the Text component, and LateUpdate keeps the caret
 * graphic aligned with it and blinking.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Clipboard.h"
#include "engine/runtime/Time.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/TextInfo.h"
#include "engine/ui/BaseInputModule.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ITextDisplay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIInputSource.h"
#include "engine/ui/VertexHelper.h"
#include "engine/ui/detail/InputFieldCaret.h"
#include "engine/ui/detail/Utf8.h"

namespace Engine {

namespace {

// The text with malformed bytes dropped, cut to `limit` code points (0: no limit).
std::string Clean(std::string_view value, int limit) {
    std::string clean;
    clean.reserve(value.size());
    int count = 0;
    detail::ForEachCodePoint(value, [&](std::string_view cp) {
        // Counted per code point, so the limit cannot cut a character of several bytes in half.
        if (limit <= 0 || count < limit) {
            clean.append(cp);
            ++count;
        }
    });
    return clean;
}

// The caret's line at character boundary `index` of a laid-out text: x, and the line's top and bottom.
struct CaretPlace {
    float x = 0;
    float top = 0;
    float bottom = 0;
};

// The x at which a line of the given width starts. PlaceOf passes width 0 for an empty line, which
// puts the caret in the middle of a centred text and at the right side of a right-aligned one.
float LineStart(const Text& text, const Rect& area, float width) {
    switch (text.horizontalAlignment()) {
    case HorizontalAlignment::Center:
        return area.xMin() + (area.width - width) * 0.5f;
    case HorizontalAlignment::Right:
        return area.xMax() - width;
    default:
        return area.xMin();
    }
}

CaretPlace PlaceOf(const Text& text, const TextInfo& info, const Rect& area, int index) {
    // The smaller of the two counts limits the index. Text positions are used directly as indices
    // here, which relies on one entry per code point.
    const int count = std::min(info.characterCount, static_cast<int>(info.characterInfo.size()));
    if (index < count) {
        const CharacterInfo& c = info.characterInfo[static_cast<std::size_t>(index)];
        return {c.origin, c.ascender, c.descender};
    }
    const int nextLine = count > 0 ? info.characterInfo[static_cast<std::size_t>(count - 1)].lineNumber + 1 : 0;
    // In "ab", position 2 is the right side of the b. In "ab" plus a line feed, position 3 belongs
    // to the next line, unless the layout has no such line; then the caret stays behind the last
    // character.
    if (count > 0 && (info.characterInfo[static_cast<std::size_t>(count - 1)].character != U'\n' ||
                      nextLine >= static_cast<int>(info.lineInfo.size()))) {
        const CharacterInfo& last = info.characterInfo[static_cast<std::size_t>(count - 1)];
        return {last.origin + last.xAdvance, last.ascender, last.descender};
    }
    if (nextLine < static_cast<int>(info.lineInfo.size())) { // an empty line: the empty text or after a line feed
        const LineInfo& line = info.lineInfo[static_cast<std::size_t>(nextLine)];
        return {LineStart(text, area, 0), line.baseline + line.ascender, line.baseline + line.descender};
    }
    // Without any laid-out line the caret hangs from the top of the rectangle, one font size high.
    return {LineStart(text, area, 0), area.yMax(), area.yMax() - text.fontSize()};
}

// The boundary before the first character of the line whose right half lies right of x, else the
// line's end (before a closing line feed).
int BoundaryOnLine(const TextInfo& info, const LineInfo& line, float x) {
    const int last = std::min(line.lastCharacterIndex, static_cast<int>(info.characterInfo.size()) - 1);
    for (int i = line.firstCharacterIndex; i <= last; ++i) {
        const CharacterInfo& c = info.characterInfo[static_cast<std::size_t>(i)];
        // A press to the right of the text must stay on its line; the boundary after the line feed
        // would already be on the next one.
        if (c.character == U'\n') {
            return i;
        }
        // The nearer side of the glyph wins: with origin 10 and advance 8, x 13 gives the boundary
        // before it, while x 15 goes on to the next character.
        if (x < c.origin + c.xAdvance * 0.5f) {
            return i;
        }
    }
    return last + 1;
}

} // namespace

void InputField::SetCaretColor(Color value) {
    settings.caretColor = value;
    CaretChanged();
}

void InputField::SetSelectionColor(Color value) {
    settings.selectionColor = value;
    CaretChanged();
}

void InputField::SetCaretBlinkRate(float value) {
    // Negative rates become 0, which LateUpdate treats as a caret that stays on.
    settings.caretBlinkRate = std::max(0.0f, value);
    CaretChanged();
}

void InputField::SetCaretWidth(float value) {
    settings.caretWidth = std::max(0.0f, value);
    CaretChanged();
}

// Moves only the fixed end of the selection; the caret stays, so the selected range changes with
// it. SetSelectionFocusPosition does the same for the moving end.
void InputField::SetSelectionAnchorPosition(int value) {
    anchor = std::clamp(value, 0, length());
    CaretChanged();
}

void InputField::SetSelectionFocusPosition(int value) {
    caret = std::clamp(value, 0, length());
    CaretChanged();
}

// Caret and anchor may be in either order. In "aéb" with positions 1 and 3 the byte offsets are 1
// and 4, which gives "éb"; with equal positions the result is empty.
std::string InputField::selectedText() const {
    const auto from = static_cast<std::size_t>(std::min(caret, anchor));
    const auto to = static_cast<std::size_t>(std::max(caret, anchor));
    const std::size_t start = detail::ByteOffsetOf(settings.text, from);
    return settings.text.substr(start, detail::ByteOffsetOf(settings.text, to) - start);
}

void InputField::SelectAll() {
    anchor = 0;
    caret = length();
    CaretChanged();
}

Graphic* InputField::caretGraphic() const {
    return caretDrawing.get();
}

void InputField::SetCharacterLimit(int value) {
    settings.characterLimit = std::max(0, value);
    // Runs the present text through the new limit. Listeners hear of it only if something was cut.
    Set(settings.text, true);
}

void InputField::SetTextComponent(Graphic* value) {
    settings.textComponent = Ref<Graphic>(value);
    // The caret sits beside the text it belongs to: a new text gets a new one.
    if (detail::InputFieldCaret* drawing = caretDrawing.get(); drawing != nullptr && drawing->field() == this) {
        Destroy(&drawing->gameObject());
    }
    caretDrawing = nullptr;
    // Without focus no caret is needed yet; ActivateInputField creates it later.
    if (focused) {
        EnsureCaretGraphic();
    }
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* value) {
    settings.placeholder = Ref<Graphic>(value);
    UpdateLabel();
}

void InputField::SetCaretPosition(int value) {
    caret = std::clamp(value, 0, length());
    anchor = caret;
    CaretChanged();
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    // Asks for the selection first if another object has it. While the EventSystem is already
    // selecting, as when OnSelect calls this, the request is skipped and the code below focuses;
    // without that test the call would ask for the selection again.
    if (EventSystem* system = EventSystem::current();
        system != nullptr && system->currentSelectedGameObject() != &gameObject() && !system->alreadySelecting()) {
        system->SetSelectedGameObject(&gameObject());
        return; // OnSelect focuses
    }
    // Activating a focused field changes nothing, so the caret and the text kept for Cancel
    // survive a second click.
    if (!focused) {
        focused = true;
        original = settings.text;
        caret = length();
        anchor = caret;
        EnsureCaretGraphic();
        CaretChanged();
    }
}

void InputField::DeactivateInputField() {
    if (!focused) {
        return;
    }
    // Cleared before endEdit is sent, so a listener that deactivates the field again does not
    // cause a second event. The event comes even if the text is unchanged, and the EventSystem's
    // selection is left as it is.
    focused = false;
    anchor = caret;
    CaretChanged();
    endEdit.Invoke(settings.text);
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
    if (!focused) {
        return;
    }
    const EventSystem* system = EventSystem::current();
    const BaseInputModule* module = system != nullptr ? system->currentInputModule() : nullptr;
    const IUIInputSource* input = module != nullptr ? module->inputSource() : nullptr;
    if (input == nullptr) {
        return;
    }
    eventData.Use(); // the keys are ours while typing
    if (input->GetKeyDown(UIKey::Cancel)) {
        // Restored before deactivating, so that endEdit carries the original text.
        if (settings.restoreOriginalTextOnEscape) {
            Set(original, true);
        }
        DeactivateInputField();
        return;
    }
    const bool newlineSubmits = settings.lineType != LineType::MultiLineNewline;
    // Listeners get `submitted` first and endEdit after it. With MultiLineNewline the key falls
    // through to EditKeys, which inserts a line feed.
    if (input->GetKeyDown(UIKey::Submit) && newlineSubmits) {
        submitted.Invoke(settings.text);
        DeactivateInputField();
        return;
    }
    beforeEdit.assign(settings.text); // a kept buffer: no allocation on a frame without typing
    EditKeys(*input);
    // Compared once after all keys: pasting ten characters sends a single valueChanged, and edits
    // that cancel each other out send none. The label is updated first, so listeners find it
    // current.
    if (settings.text != beforeEdit) {
        UpdateLabel();
        valueChanged.Invoke(settings.text);
    }
}

void InputField::EditKeys(const IUIInputSource& input) {
    const bool extend = input.GetKey(UIKey::Shift);
    // The selection's ends as they were before any key of this call was handled.
    const int low = std::min(caret, anchor);
    const int high = std::max(caret, anchor);
    if (KeyFires(input, UIKey::Left)) {
        // Without Shift an arrow first collapses the selection to its end on that side: with 2 to
        // 5 selected, Left goes to 2 and Right to 5, not one step further. Steps past the text's
        // ends are clamped in MoveCaret.
        MoveCaret(hasTextSelection() && !extend ? low : caret - 1, extend);
    }
    if (KeyFires(input, UIKey::Right)) {
        MoveCaret(hasTextSelection() && !extend ? high : caret + 1, extend);
    }
    if (input.GetKeyDown(UIKey::Home)) {
        MoveCaret(0, extend);
    }
    if (input.GetKeyDown(UIKey::End)) {
        MoveCaret(length(), extend);
    }
    if (input.GetKeyDown(UIKey::SelectAll)) {
        SelectAll();
    }
    if (input.GetKeyDown(UIKey::Copy) && hasTextSelection()) {
        Clipboard::SetText(selectedText());
    }
    // A read-only field can still be navigated, selected and copied; everything that changes the
    // text comes after this line.
    if (settings.readOnly) {
        return;
    }
    if (input.GetKeyDown(UIKey::Cut) && hasTextSelection()) {
        // The copy has to come first, as the deletion removes the selection it reads.
        Clipboard::SetText(selectedText());
        DeleteSelection();
    }
    if (input.GetKeyDown(UIKey::Paste)) {
        // Pasted text takes the same path as typed text, so the character limit and the filter for
        // control characters hold for it too.
        InsertTyped(Clipboard::GetText());
    }
    if (KeyFires(input, UIKey::Backspace)) {
        if (hasTextSelection()) {
            DeleteSelection();
        } else if (caret > 0) {
            // Works in code points, so a character of several bytes goes as a whole.
            Erase(caret - 1, 1);
        }
    }
    if (KeyFires(input, UIKey::Delete)) {
        if (hasTextSelection()) {
            DeleteSelection();
        } else if (caret < length()) {
            Erase(caret, 1);
        }
    }
    if (input.GetKeyDown(UIKey::Submit) && settings.lineType == LineType::MultiLineNewline) {
        Insert("\n");
    }
    InsertTyped(input.typedText());
}

// True on the press and then repeatedly while the key is held: pressed at 10.0 it fires at once,
// again from 10.5 and then about 30 times a second, at most once per call. Unscaled time keeps
// this working while the game is paused.
bool InputField::KeyFires(const IUIInputSource& input, UIKey key) {
    constexpr float RepeatDelay = 0.5f;
    constexpr float RepeatInterval = 1.0f / 30.0f;
    const float now = Time::unscaledTime();
    if (input.GetKeyDown(key)) {
        repeatingKey = static_cast<int>(key);
        nextKeyRepeat = now + RepeatDelay;
        return true;
    }
    // One repeat state serves all keys, so the key pressed last takes over and an earlier one that
    // is still held falls silent.
    if (repeatingKey != static_cast<int>(key)) {
        return false;
    }
    if (!input.GetKey(key)) {
        repeatingKey = -1;
        return false;
    }
    if (now < nextKeyRepeat) {
        return false;
    }
    // Counted from now and not from the missed moment, so a long frame does not leave a burst of
    // repeats behind.
    nextKeyRepeat = now + RepeatInterval;
    return true;
}

void InputField::InsertTyped(std::string_view text) {
    detail::ForEachCodePoint(text, [this](std::string_view cp) {
        // Covers the ASCII control characters, among them tab and carriage return. Pasted text
        // with carriage return and line feed pairs thus keeps one line feed per pair in a
        // MultiLineNewline field and none in the others.
        const bool control = cp.size() == 1 && (static_cast<unsigned char>(cp[0]) < 0x20 || cp[0] == 0x7F);
        const bool newline = cp == "\n" && settings.lineType == LineType::MultiLineNewline;
        if (!control || newline) {
            Insert(cp);
        }
    });
}

// The press selects (and so focuses) the field first, then places the caret where it landed.
void InputField::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    // If the press did not lead to focus, for instance because the field is not interactable, the
    // caret stays where it was.
    if (eventData.button != PointerButton::Left || !focused) {
        return;
    }
    if (const int at = PositionAt(eventData.position); at >= 0) {
        MoveCaret(at, ShiftHeld());
    }
}

void InputField::OnBeginDrag(PointerEventData& eventData) {
    OnDrag(eventData);
}

void InputField::OnDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !focused) {
        return;
    }
    // The anchor stays where the press put it, so dragging spans the selection. Skipping an
    // unchanged position avoids restarting the blink and redrawing for each small movement.
    if (const int at = PositionAt(eventData.position); at >= 0 && at != caret) {
        MoveCaret(at, true);
    }
}

int InputField::PositionAt(Vector2 screenPoint) const {
    const auto* text = dynamic_cast<const Text*>(settings.textComponent.get());
    Vector2 local;
    if (text == nullptr ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(text->rectTransform(), screenPoint, nullptr, local)) {
        // -1 tells the callers to leave the caret alone: the component is not a Text, or the point
        // cannot be brought into its rectangle.
        return -1;
    }
    const TextInfo& info = text->textInfo();
    if (info.lineInfo.empty() || info.characterCount == 0) {
        return 0;
    }
    // The line under the point; above the first or below the last, that one.
    std::size_t line = 0;
    // y grows upwards, so the search goes down a line while the point lies below the current
    // line's lower edge.
    while (line + 1 < info.lineInfo.size() && local.y < info.lineInfo[line].baseline + info.lineInfo[line].descender) {
        ++line;
    }
    // Clamped so that a layout with more characters than the string cannot put the caret behind
    // its end.
    return std::clamp(BoundaryOnLine(info, info.lineInfo[line], local.x), 0, length());
}

bool InputField::ShiftHeld() const {
    const EventSystem* system = EventSystem::current();
    const BaseInputModule* module = system != nullptr ? system->currentInputModule() : nullptr;
    const IUIInputSource* input = module != nullptr ? module->inputSource() : nullptr;
    return input != nullptr && input->GetKey(UIKey::Shift);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    // Needed after Submit or Cancel ended the edit while the object stayed selected: the click can
    // focus it again without a new selection.
    if (eventData.button == PointerButton::Left) {
        ActivateInputField();
    }
}

void InputField::OnSubmit(BaseEventData&) {
    ActivateInputField();
}

void InputField::OnEnable() {
    // The label may not have the text yet, so it is pushed whenever the field is enabled.
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    // Disabling the field in the middle of an edit ends it properly, with endEdit sent.
    DeactivateInputField();
    Selectable::OnDisable();
}

// The blink runs on real time, so a paused game still shows where typing goes. The caret is redrawn
// only when it turns on or off or the text's layout changed, not every frame.
void InputField::LateUpdate() {
    if (!focused) {
        return;
    }
    Graphic* text = settings.textComponent.get();
    detail::InputFieldCaret* drawing = caretDrawing.get();
    if (text == nullptr || drawing == nullptr) {
        return;
    }
    RectTransform& from = text->rectTransform();
    RectTransform& to = drawing->rectTransform();
    // PopulateCaret works in the text's local coordinates, so both rectangles must coincide. The
    // setters run only on a difference, which spares the caret graphic needless changes.
    if (to.anchorMin() != from.anchorMin() || to.anchorMax() != from.anchorMax() || to.pivot() != from.pivot() ||
        to.anchoredPosition() != from.anchoredPosition() || to.sizeDelta() != from.sizeDelta()) {
        to.SetAnchorMin(from.anchorMin());
        to.SetAnchorMax(from.anchorMax());
        to.SetPivot(from.pivot());
        to.SetAnchoredPosition(from.anchoredPosition());
        to.SetSizeDelta(from.sizeDelta());
    }
    const float rate = settings.caretBlinkRate;
    bool on = true;
    if (rate > 0) {
        // On for the first half of each period: rate 2 gives 0.5 seconds, 0.25 on and 0.25 off,
        // counted from the last caret change.
        const float period = 1.0f / rate;
        on = std::fmod(Time::unscaledTime() - blinkStart, period) < period * 0.5f;
    }
    // A new mesh version means the characters may have moved, so the caret is redrawn even if its
    // blink state is the same.
    if (on != blinkOn || text->meshVersion() != drawnTextVersion) {
        blinkOn = on;
        drawnTextVersion = text->meshVersion();
        drawing->SetVerticesDirty();
    }
}

Component* InputField::CloneInto(GameObject& target, CloneMap& map) const {
    auto* copy = target.AddComponent<InputField>();
    CopySelectableSettingsTo(*copy, map);
    copy->settings = settings;
    // References to objects inside the copied hierarchy must point to their copies, or the clone
    // would write into the original's label. Focus, caret and anchor are not copied.
    map.Remap(copy->settings.textComponent, settings.textComponent);
    map.Remap(copy->settings.placeholder, settings.placeholder);
    map.Remap(copy->caretDrawing, caretDrawing);
    copy->valueChanged = valueChanged.ClonePersistent();
    copy->endEdit = endEdit.ClonePersistent();
    copy->submitted = submitted.ClonePersistent();
    return copy;
}

void InputField::Set(std::string_view value, bool sendCallback) {
    std::string next = Clean(value, settings.characterLimit);
    if (next == settings.text) {
        return;
    }
    settings.text = std::move(next);
    // length() already counts the new text, so both positions are pulled back if it became
    // shorter. The label follows before listeners are called.
    caret = std::min(caret, length());
    anchor = std::min(anchor, length());
    UpdateLabel();
    if (sendCallback) {
        valueChanged.Invoke(settings.text);
    }
}

void InputField::Insert(std::string_view codePoint) {
    // The selection goes first, which also makes room: at a limit of 5 with 5 characters and 2 of
    // them selected, the new one still fits. Label and valueChanged are left to OnUpdateSelected.
    DeleteSelection();
    if (settings.characterLimit > 0 && length() >= settings.characterLimit) {
        return;
    }
    settings.text.insert(detail::ByteOffsetOf(settings.text, static_cast<std::size_t>(caret)), codePoint);
    // One step per call, so the argument must be exactly one code point.
    ++caret;
    anchor = caret;
    CaretChanged();
}

void InputField::Erase(int from, int count) {
    // Both offsets are taken before the string changes. The range must lie within the text, which
    // the callers check.
    const std::size_t start = detail::ByteOffsetOf(settings.text, static_cast<std::size_t>(from));
    const std::size_t end = detail::ByteOffsetOf(settings.text, static_cast<std::size_t>(from + count));
    settings.text.erase(start, end - start);
    caret = from;
    anchor = from;
    CaretChanged();
}

void InputField::DeleteSelection() {
    if (hasTextSelection()) {
        const int low = std::min(caret, anchor);
        Erase(low, std::max(caret, anchor) - low);
    }
}

void InputField::MoveCaret(int position, bool extend) {
    caret = std::clamp(position, 0, length());
    if (!extend) {
        anchor = caret;
    }
    CaretChanged();
}

void InputField::UpdateLabel() {
    // A text component that does not implement ITextDisplay is left alone. The placeholder is
    // enabled only while the text is empty.
    if (auto* label = dynamic_cast<ITextDisplay*>(settings.textComponent.get())) {
        label->SetDisplayedText(settings.text);
    }
    if (Graphic* placeholder = settings.placeholder.get()) {
        placeholder->SetEnabled(settings.text.empty());
    }
    CaretChanged();
}

// Counted in code points, the unit of caret, anchor and characterLimit; "é" is 1 although it takes
// two bytes.
int InputField::length() const {
    return static_cast<int>(detail::CodePointCount(settings.text));
}

void InputField::CaretChanged() {
    // Restarting the blink keeps the caret visible right after each move or edit.
    blinkStart = Time::unscaledTime();
    blinkOn = true;
    if (detail::InputFieldCaret* drawing = caretDrawing.get()) {
        drawing->SetVerticesDirty();
    }
}

// The caret lives beside the text, just before it among its siblings, so it draws under the glyphs.
void InputField::EnsureCaretGraphic() {
    Graphic* text = settings.textComponent.get();
    // A clone whose text lies outside the copied hierarchy still points at the original's caret.
    if (const detail::InputFieldCaret* drawing = caretDrawing.get(); drawing != nullptr && drawing->field() == this) {
        return;
    }
    caretDrawing = nullptr;
    if (text == nullptr) {
        return;
    }
    Transform* parent = text->transform().parent();
    GameObject* object = GameObject::Create(gameObject().name() + " Input Caret", parent);
    auto* drawing = object->AddComponent<detail::InputFieldCaret>();
    // The caret graphic must not catch the pointer in place of the field.
    drawing->SetRaycastTarget(false);
    drawing->SetField(this);
    // Taking the text's own index moves the text one place back, so the caret comes before it.
    object->transform().SetSiblingIndex(text->transform().GetSiblingIndex());
    caretDrawing = Ref<detail::InputFieldCaret>(drawing);
    drawnTextVersion = 0; // placed in the next LateUpdate
}

// The selection as one rectangle per line it covers, and the caret as a thin bar on its line (at the
// moving end of a selection, so Shift+arrows show where they act).
void InputField::PopulateCaret(VertexHelper& vh) const {
    const auto* text = dynamic_cast<const Text*>(settings.textComponent.get());
    if (!focused || text == nullptr) {
        return;
    }
    const TextInfo& info = text->textInfo();
    const Rect area = text->rectTransform().rect();
    if (hasTextSelection()) {
        const int low = std::min(caret, anchor);
        // Limited to the characters that are laid out, because the loop below reads an entry for
        // each position.
        const int high = std::min(std::max(caret, anchor),
                                  std::min(info.characterCount, static_cast<int>(info.characterInfo.size())));
        int i = low;
        while (i < high) {
            const CharacterInfo& first = info.characterInfo[static_cast<std::size_t>(i)];
            int last = i;
            // Extends the run while the line number stays the same. A selection from 3 to 9 with a
            // line change after character 5 gives one rectangle for 3 to 5 and one for 6 to 8.
            while (last + 1 < high &&
                   info.characterInfo[static_cast<std::size_t>(last + 1)].lineNumber == first.lineNumber) {
                ++last;
            }
            const CharacterInfo& end = info.characterInfo[static_cast<std::size_t>(last)];
            vh.AddRect({first.origin, first.descender}, {end.origin + end.xAdvance, first.ascender}, {0, 0}, {1, 1},
                       settings.selectionColor);
            i = last + 1;
        }
    }
    // Tested after the selection is drawn, so only the bar blinks and the selection stays visible.
    if (!blinkOn || settings.caretWidth <= 0) {
        return;
    }
    const CaretPlace place = PlaceOf(*text, info, area, caret);
    vh.AddRect({place.x, place.bottom}, {place.x + settings.caretWidth, place.top}, {0, 0}, {1, 1},
               settings.caretColor);
}

} // namespace Engine
