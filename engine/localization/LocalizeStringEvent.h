#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/localization/LocalizedString.h"
#include "engine/scene/Behaviour.h"

namespace Engine {

// Keeps a text in step with a localised string: while enabled, OnUpdateString is raised with the
// string's text when the component is enabled, when the selected locale changes and when the reference
// or its arguments change.
class LocalizeStringEvent : public Behaviour {
public:
    [[nodiscard]] const LocalizedString& StringReference() const { return reference; }
    // Replaces the string; raises OnUpdateString with its text when enabled.
    void SetStringReference(LocalizedString value);
    // Changes the arguments of the string in place (and raises OnUpdateString when enabled).
    void SetArguments(std::vector<StringArgument> arguments) { reference.SetArguments(std::move(arguments)); }

    [[nodiscard]] Event<const std::string&>& OnUpdateString() { return updateString; }
    // Raises OnUpdateString with the current text.
    void RefreshString();

    // The copy refers to the same string; handlers of OnUpdateString belong to the original's
    // listeners and are not copied.
    Component* CloneInto(GameObject& target, CloneMap& map) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Subscribe();
    void Unsubscribe();

    LocalizedString reference;
    Event<const std::string&> updateString;
    EventToken token;
};

} // namespace Engine
