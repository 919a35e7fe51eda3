#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Engine {

class Toggle;

// Keeps at most one of its toggles on; with allowSwitchOff false, exactly one once any is on.
class ToggleGroup final : public Behaviour {
public:
    struct Settings {
        bool allowSwitchOff = false;
    };

    [[nodiscard]] bool allowSwitchOff() const { return settings.allowSwitchOff; }
    void SetAllowSwitchOff(bool value) { settings.allowSwitchOff = value; }

    // Turns the others off (notifying them when sendCallback).
    void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    [[nodiscard]] bool AnyTogglesOn() const;
    // The toggles that are on, in the order they joined.
    [[nodiscard]] std::vector<Toggle*> ActiveToggles() const;
    [[nodiscard]] Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // With allowSwitchOff false and none on, turns the first active toggle on.
    void EnsureValidState();

    void Start() override { EnsureValidState(); }

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    Settings settings;
    std::vector<Ref<Toggle>> toggles;
};

} // namespace Engine
