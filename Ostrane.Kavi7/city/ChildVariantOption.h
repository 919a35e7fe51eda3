#pragma once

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
class GameObject;
}

namespace Ostrane::Kavi7::Editing {
class CommandHistory;
}

namespace Ostrane::Kavi7::City {

class RandomPartPicker;

// Lets the player step through the child variants a picker can stand on a part. The chosen variant's
// name lives in the part record's choices; a record that arrives with a requested variant shows it once.
// Player actions become undoable commands; only the commands call ApplyVariant. Main thread only.
class ChildVariantOption : public Engine::Behaviour, public IPartChild, public Engine::IInjectable {
public:
    struct Settings {
        Engine::Ref<RandomPartPicker> picker;
        Engine::LocalizedString primaryLabel;
        Engine::Ref<Engine::GameObject> placeholder; // the authoring stand-in, hidden at set-up
    };

    // The same in every run, since saves carry it.
    [[nodiscard]] static Engine::Value ChoiceKey();

    [[nodiscard]] const Settings& settings() const { return config; }
    void SetSettings(Settings value) { config = std::move(value); }

    void Inject(Engine::DiContainer& container) override;

    // Shows the stored variant, else the record's requested one (then clears the request), else a random
    // available one. Throws Engine::InvalidOperationException when the option has no picker.
    void Setup(BuildingPart& part) override;
    void OnPlaced(bool instant) override;
    void OnRemoved(bool instant) override;

    // The command's operation: shows the first variant of that name (making it available on this part)
    // and stores it; an unknown name is logged and changes nothing.
    void ApplyVariant(const std::string& name);
    void StoreChoice(const std::string& name);
    // The part's primary action: the next variant.
    void OnNextRequested();

    [[nodiscard]] BuildingPart* part() const;

private:
    [[nodiscard]] RandomPartPicker& Picker() const;

    Settings config;
    Engine::Ref<BuildingPart> owner;
    Engine::EventToken primaryToken;
    // Injected scene services; the scene's container outlives the models built through it.
    Editing::CommandHistory* history = nullptr;
    Editing::ApplyChildOptionCommand::Factory* commandFactory = nullptr;
};

} // namespace Ostrane::Kavi7::City
