#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/BaseInputModule.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ITextDisplay.h"
#include "engine/ui/UIInputSource.h"
#include "engine/ui/detail/Utf8.h"

namespace Engine {

namespace {

// The text with malformed bytes dropped, cut to `limit` code points (0: no limit).
std::string Clean(std::string_view value, int limit) {
    std::string clean;
    clean.reserve(value.size());
    int count = 0;
    detail::ForEachCodePoint(value, [&](std::string_view cp) {
        if (limit <= 0 || count < limit) {
            clean.append(cp);
            ++count;
        }
    });
    return clean;
}

} // namespace

void InputField::SetCharacterLimit(int value) {
    settings.characterLimit = std::max(0, value);
    Set(settings.text, true);
}

void InputField::SetTextComponent(Graphic* value) {
    settings.textComponent = Ref<Graphic>(value);
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* value) {
    settings.placeholder = Ref<Graphic>(value);
    UpdateLabel();
}

void InputField::SetCaretPosition(int value) {
    caret = std::clamp(value, 0, length());
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    if (EventSystem* system = EventSystem::current();
        system != nullptr && system->currentSelectedGameObject() != &gameObject() && !system->alreadySelecting()) {
        system->SetSelectedGameObject(&gameObject());
        return; // OnSelect focuses
    }
    if (!focused) {
        focused = true;
        original = settings.text;
        caret = length();
    }
}

void InputField::DeactivateInputField() {
    if (!focused) {
        return;
    }
    focused = false;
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
        if (settings.restoreOriginalTextOnEscape) {
            Set(original, true);
        }
        DeactivateInputField();
        return;
    }
    const bool newlineSubmits = settings.lineType != LineType::MultiLineNewline;
    if (input->GetKeyDown(UIKey::Submit) && newlineSubmits) {
        submitted.Invoke(settings.text);
        DeactivateInputField();
        return;
    }
    const std::string before = settings.text;
    if (input->GetKeyDown(UIKey::Left)) {
        SetCaretPosition(caret - 1);
    }
    if (input->GetKeyDown(UIKey::Right)) {
        SetCaretPosition(caret + 1);
    }
    if (input->GetKeyDown(UIKey::Home)) {
        caret = 0;
    }
    if (input->GetKeyDown(UIKey::End)) {
        caret = length();
    }
    if (settings.readOnly) {
        return;
    }
    if (input->GetKeyDown(UIKey::Backspace) && caret > 0) {
        Erase(caret - 1, 1);
    }
    if (input->GetKeyDown(UIKey::Delete) && caret < length()) {
        Erase(caret, 1);
    }
    if (input->GetKeyDown(UIKey::Submit) && !newlineSubmits) {
        Insert("\n");
    }
    detail::ForEachCodePoint(input->typedText(), [this](std::string_view cp) {
        const bool control = cp.size() == 1 && (static_cast<unsigned char>(cp[0]) < 0x20 || cp[0] == 0x7F);
        const bool newline = cp == "\n" && settings.lineType == LineType::MultiLineNewline;
        if (!control || newline) {
            Insert(cp);
        }
    });
    if (settings.text != before) {
        UpdateLabel();
        valueChanged.Invoke(settings.text);
    }
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) {
        ActivateInputField();
    }
}

void InputField::OnSubmit(BaseEventData&) {
    ActivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

Component* InputField::CloneInto(GameObject& target, CloneMap& map) const {
    auto* copy = target.AddComponent<InputField>();
    CopySelectableSettingsTo(*copy, map);
    copy->settings = settings;
    map.Remap(copy->settings.textComponent, settings.textComponent);
    map.Remap(copy->settings.placeholder, settings.placeholder);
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
    caret = std::min(caret, length());
    UpdateLabel();
    if (sendCallback) {
        valueChanged.Invoke(settings.text);
    }
}

void InputField::Insert(std::string_view codePoint) {
    if (settings.characterLimit > 0 && length() >= settings.characterLimit) {
        return;
    }
    settings.text.insert(detail::ByteOffsetOf(settings.text, static_cast<std::size_t>(caret)), codePoint);
    ++caret;
}

void InputField::Erase(int from, int count) {
    const std::size_t start = detail::ByteOffsetOf(settings.text, static_cast<std::size_t>(from));
    const std::size_t end = detail::ByteOffsetOf(settings.text, static_cast<std::size_t>(from + count));
    settings.text.erase(start, end - start);
    caret = from;
}

void InputField::UpdateLabel() {
    if (auto* label = dynamic_cast<ITextDisplay*>(settings.textComponent.get())) {
        label->SetDisplayedText(settings.text);
    }
    if (Graphic* placeholder = settings.placeholder.get()) {
        placeholder->SetEnabled(settings.text.empty());
    }
}

int InputField::length() const {
    return static_cast<int>(detail::CodePointCount(settings.text));
}

} // namespace Engine
