/*
 * Keeps one editable piece of text in step between a label, the part's record and the entry
 * dialog. Setup takes the first value from the record or, when it has none, from the label, and
 * hooks OnEditRequested to the part's primary action. From there the dialog drives the flow:
 * typing only redraws the label, cancelling goes back to the recorded value, and confirming hands
 * old and new text to the command history. A nonzero `dialog` marks an edit in progress, and both
 * ways out clear it through CloseDialog.
 */
#include "Ostrane.Kavi7/city/TextOption.h"

#include <algorithm>
#include <cctype>

#include "Ostran.Core/records/PopupRequest.h"
#include "Ostrane.Kavi7/app/ILocalisationService.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "Ostrane.Kavi7/screens/ITextEntryDialogs.h"
#include "engine/core/Debug.h"
#include "engine/di/DiContainer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace Ostrane::Kavi7::City {

namespace {

bool IsBlank(const std::string& text) {
    // True for empty text too, since all_of holds on an empty range. The parameter is unsigned
    // char because isspace is undefined for negative char values, which bytes above 127 can give.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

} // namespace

// Each service may be missing and stay null, so every use checks first: without the dialogs no
// edit opens, without localisation the buttons show their keys, and without history or factory a
// confirmed text is dropped with a warning.
void TextOption::Inject(Engine::DiContainer& container) {
    windows = container.TryResolve<Screens::ITextEntryDialogs>();
    history = container.TryResolve<Editing::CommandHistory>();
    localisation = container.TryResolve<App::ILocalisationService>();
    commandFactory = container.TryResolve<Editing::ApplyTextOptionCommand::Factory>();
}

void TextOption::Setup(BuildingPart& part) {
    owner = Engine::Ref<BuildingPart>(&part);
    // Removing the earlier token first keeps a repeated Setup on the same part from leaving two
    // handlers on its action.
    part.PrimaryActionRequested.Remove(primaryToken);
    primaryToken = part.PrimaryActionRequested.Add(this, &TextOption::OnEditRequested);
    if (!config.primaryLabel.IsEmpty()) {
        part.SetPrimaryLabel(config.primaryLabel);
    }
    if (Engine::GameObject* hidden = config.hiddenObject.get()) {
        hidden->SetActive(false);
    }
    if (Engine::Component* shown = config.shownObject.get(); shown != nullptr && !shown->gameObject().activeSelf()) {
        shown->gameObject().SetActive(true);
    }
    // The label's text may already carry the prefix, and Show adds it again, so it is stripped
    // before storing: with prefix "No. ", a label "No. 12" stores "12" and shows "No. 12". A
    // stored empty string counts as a choice and is not replaced by the label's text.
    if (!GetChoice()) {
        const Engine::Text* label = config.label.get();
        StoreChoice(StripPrefix(label != nullptr ? label->text() : std::string()));
    }
    currentValue = GetChoice().value_or(std::string());
    Show(currentValue);
    StoreChoice(currentValue);
}

void TextOption::OnPlaced(bool instant) {
    static_cast<void>(instant);
}

void TextOption::OnRemoved(bool instant) {
    static_cast<void>(instant);
}

// Value, label and record change together here; a preview touches the label alone.
void TextOption::Apply(const std::string& text) {
    currentValue = text;
    Show(text);
    StoreChoice(text);
}

// None when the part is gone, has no record, or holds something other than a string under the key.
std::optional<std::string> TextOption::GetChoice() const {
    const BuildingPart* part = owner.get();
    if (part == nullptr || !part->record()) {
        return std::nullopt;
    }
    const Engine::Value* stored = part->record()->choices.Find(ChoiceKey());
    if (stored == nullptr || stored->kind() != Engine::ValueKind::String) {
        return std::nullopt;
    }
    return stored->AsString();
}

void TextOption::StoreChoice(const std::string& text) {
    if (BuildingPart* part = owner.get(); part != nullptr && part->record()) {
        part->record()->choices.Set(ChoiceKey(), Engine::Value(text));
    }
}

std::string TextOption::StripPrefix(const std::string& text) const {
    // An empty prefix would match at every position without moving `from` on, so the loop below
    // would never end.
    if (config.prefix.empty()) {
        return text;
    }
    std::string result;
    std::size_t from = 0;
    // The search runs over the original text, so a prefix formed by joining the kept pieces stays:
    // removing "ab" from "aabb" gives "ab".
    for (std::size_t found = text.find(config.prefix); found != std::string::npos;
         found = text.find(config.prefix, from)) {
        result.append(text, from, found - from);
        from = found + config.prefix.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

// What the player types is shown as plain text: angle brackets stay brackets.
void TextOption::Show(const std::string& text) {
    if (Engine::Text* label = config.label.get()) {
        label->SetDisplayedText(config.prefix + text);
    }
}

void TextOption::OnEditRequested() {
    if (windows == nullptr || dialog != 0) {
        return;
    }
    auto text = [this](const char* key) {
        return localisation != nullptr ? localisation->GetDialogText(key) : std::string(key);
    };
    // The callbacks hold a Ref and look the option up on each call, since the dialog may still
    // call back after the option is destroyed.
    Engine::Ref<TextOption> self(this);
    Ostran::Core::PopupRequest request;
    request.title = DialogTitle;
    request.buttons.push_back({text(ConfirmKey), [self] {
                                   if (TextOption* option = self.get()) {
                                       option->ConfirmEdit();
                                   }
                               }});
    request.buttons.push_back({text(CancelKey), [self] {
                                   if (TextOption* option = self.get()) {
                                       option->CancelEdit();
                                   }
                               }});
    // Closing is left to ConfirmEdit and CancelEdit, as ConfirmEdit must still read the entry from
    // the open dialog.
    request.autoClose = false;
    request.showCloseButton = false;
    request.closeOnClose = true;
    dialog = windows->Open(std::move(request), DialogCaption, currentValue, [self](const std::string& typed) {
        if (TextOption* option = self.get()) {
            option->OnPreview(typed);
        }
    });
}

void TextOption::OnPreview(const std::string& typed) {
    Show(typed);
}

void TextOption::ConfirmEdit() {
    if (dialog == 0) {
        return;
    }
    // Read before CloseDialog, which resets the dialog's number to 0.
    std::string entered = windows != nullptr ? windows->EnteredText(dialog) : std::string();
    if (IsBlank(entered)) {
        entered = DefaultText;
    }
    CloseDialog();
    BuildingPart* part = owner.get();
    if (history == nullptr || commandFactory == nullptr || part == nullptr || !part->record()) {
        Engine::Debug::LogWarning("This part's label cannot change here: there is no edit history.", this);
        // `currentValue` was not touched by the previews, so showing it takes the typed text off
        // the label.
        Show(currentValue);
        return;
    }
    // `currentValue` is still the text from before the edit, which the command receives as its old
    // value; Apply is what replaces it.
    history->Execute(commandFactory->Create(part->record(), std::move(entered), currentValue));
}

void TextOption::CancelEdit() {
    // The record's value wins over the cached one; the cache serves only when the record has none.
    currentValue = GetChoice().value_or(currentValue);
    Show(currentValue);
    StoreChoice(currentValue);
    CloseDialog();
}

void TextOption::CloseDialog() {
    if (dialog != 0 && windows != nullptr) {
        windows->Close(dialog);
    }
    // Cleared even without a dialog service, so that `editing` turns false and a later request can
    // open again.
    dialog = 0;
}

BuildingPart* TextOption::part() const {
    return owner.get();
}

} // namespace Ostrane::Kavi7::City
