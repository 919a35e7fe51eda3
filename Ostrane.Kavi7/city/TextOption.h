#pragma once

#include <optional>
#include <string>

#include "Ostrane.Kavi7/city/IBuildingChild.h"
#include "Ostrane.Kavi7/editing/OptionCommands.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/di/Inject.h"
#include "engine/io/Value.h"
#include "engine/localization/LocalizedString.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Component;
class GameObject;
class Text;
} // namespace Engine

namespace Ostrane::Kavi7::App {
class ILocalisationService;
}

namespace Ostrane::Kavi7::Editing {
class CommandHistory;
}

namespace Ostrane::Kavi7::Screens {
class ITextEntryDialogs;
}

namespace Ostrane::Kavi7::City {

// Lets the player write what a label on a part says. The label shows the prefix, then the value; the
// value lives in the part record's choices, and the text authored in the model is the first value.
// The player edits it in the text-entry dialog, which previews the label as they type; confirming
// becomes an undoable command, and only the command calls Apply. Main thread only.
class TextOption : public Engine::Behaviour, public IPartChild, public Engine::IInjectable {
public:
    static constexpr const char* ChoiceKeyText = "option.labelText";
    // The value a confirmed empty or blank entry becomes.
    static constexpr const char* DefaultText = "...";
    static constexpr const char* DialogTitle = "Label";
    static constexpr const char* DialogCaption = "Text";
    static constexpr const char* ConfirmKey = "dialog_ok";
    static constexpr const char* CancelKey = "dialog_cancel";

    struct Settings {
        Engine::LocalizedString primaryLabel;
        std::string prefix;
        Engine::Ref<Engine::Text> label;
        Engine::Ref<Engine::Component> shownObject;   // its object is activated at set-up
        Engine::Ref<Engine::GameObject> hiddenObject; // deactivated at set-up
    };

    // Used as is, so stable across runs.
    [[nodiscard]] static Engine::Value ChoiceKey() { return Engine::Value(std::string(ChoiceKeyText)); }

    [[nodiscard]] const Settings& settings() const { return config; }
    void SetSettings(Settings value) { config = std::move(value); }

    void Inject(Engine::DiContainer& container) override;

    void Setup(BuildingPart& part) override;
    // The edit action stays on the part as long as it lives.
    void OnPlaced(bool instant) override;
    void OnRemoved(bool instant) override;

    // The command's operation.
    void Apply(const std::string& text);
    // The stored value; none when the record holds no label text.
    [[nodiscard]] std::optional<std::string> GetChoice() const;
    void StoreChoice(const std::string& text);
    // Every occurrence of the prefix removed; unchanged when the prefix is empty.
    [[nodiscard]] std::string StripPrefix(const std::string& text) const;

    // The part's primary action: opens the text-entry dialog on the current value.
    void OnEditRequested();
    void OnPreview(const std::string& typed);
    void ConfirmEdit();
    void CancelEdit();

    [[nodiscard]] const std::string& value() const { return currentValue; }
    [[nodiscard]] bool editing() const { return dialog != 0; }
    [[nodiscard]] BuildingPart* part() const;

private:
    void Show(const std::string& text);
    void CloseDialog();

    Settings config;
    std::string currentValue;
    Engine::Ref<BuildingPart> owner;
    Engine::EventToken primaryToken;
    int dialog = 0; // the open text-entry dialog, 0 for none
    // Injected scene services; the scene's container outlives the models built through it.
    Screens::ITextEntryDialogs* windows = nullptr;
    Editing::CommandHistory* history = nullptr;
    App::ILocalisationService* localisation = nullptr;
    Editing::ApplyTextOptionCommand::Factory* commandFactory = nullptr;
};

} // namespace Ostrane::Kavi7::City
