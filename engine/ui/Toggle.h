#pragma once

#include "engine/core/PersistentEvent.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Graphic;
class ToggleGroup;

// An on/off selectable: a click or submit flips it. `graphic` (the check mark) fades in when on and out
// when off. In a group, turning one on turns the others off, and the last one on cannot be turned off
// unless the group allows switching off. onValueChanged fires only when the value changes.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    enum class ToggleTransition { None = 0, Fade = 1 };

    struct Settings {
        bool isOn = false;
        ToggleTransition toggleTransition = ToggleTransition::Fade;
        Ref<Graphic> graphic;
        Ref<ToggleGroup> group;
    };

    ~Toggle() override;

    [[nodiscard]] bool isOn() const { return settings.isOn; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    [[nodiscard]] Graphic* graphic() const { return settings.graphic.get(); }
    void SetGraphic(Graphic* value);
    [[nodiscard]] ToggleTransition toggleTransition() const { return settings.toggleTransition; }
    void SetToggleTransition(ToggleTransition value) { settings.toggleTransition = value; }
    [[nodiscard]] ToggleGroup* group() const { return settings.group.get(); }
    // Leaves the old group and joins the new one (null: none).
    void SetGroup(ToggleGroup* value);

    [[nodiscard]] PersistentEvent<bool>& onValueChanged() { return changed; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    friend class ToggleGroup;

    void Set(bool value, bool sendCallback);
    void InternalToggle();
    void PlayEffect(bool instant);

    Settings settings;
    PersistentEvent<bool> changed;
};

} // namespace Engine
