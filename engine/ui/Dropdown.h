#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/PersistentEvent.h"
#include "engine/core/Ref.h"
#include "engine/runtime/CoroutineHandle.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class CanvasGroup;
class Coroutine;
class Graphic;
class RectTransform;
class Sprite;
class Toggle;

// One row of a dropdown's list, on the template's item: the label it fills in and the toggle that
// picks it.
class DropdownItem final : public Behaviour {
public:
    struct Settings {
        Ref<Graphic> text;
        Ref<Toggle> toggle;
    };

    [[nodiscard]] Graphic* text() const { return settings.text.get(); }
    void SetText(Graphic* value);
    [[nodiscard]] Toggle* toggle() const { return settings.toggle.get(); }
    void SetToggle(Toggle* value);

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    Settings settings;
};

// A button showing the chosen option in captionText; a click opens a list built from `templateRect`
// (an inactive object holding one DropdownItem), one row per option with the current one checked, over
// a screen-wide blocker that closes it when clicked. Picking a row sets the value and closes the list.
// The value is clamped to the options; onValueChanged fires only when it changes. The list fades in
// when shown and out when hidden, over alphaFadeSpeed seconds of real time; a list fading out takes no
// pointer and is destroyed when the fade ends (at once when the dropdown is disabled or shown again).
class Dropdown final : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    struct Settings {
        Ref<RectTransform> templateRect;
        Ref<Graphic> captionText;
        std::vector<OptionData> options;
        int value = 0;
        float alphaFadeSpeed = 0.15f; // seconds
    };

    [[nodiscard]] int value() const { return settings.value; }
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    [[nodiscard]] const std::vector<OptionData>& options() const { return settings.options; }
    void SetOptions(std::vector<OptionData> value);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    [[nodiscard]] RectTransform* templateRect() const { return settings.templateRect.get(); }
    void SetTemplate(RectTransform* value) { settings.templateRect = Ref<RectTransform>(value); }
    [[nodiscard]] Graphic* captionText() const { return settings.captionText.get(); }
    void SetCaptionText(Graphic* value);
    [[nodiscard]] float alphaFadeSpeed() const { return settings.alphaFadeSpeed; }
    // Negative counts as 0 (no fade).
    void SetAlphaFadeSpeed(float value) { settings.alphaFadeSpeed = value < 0.0f ? 0.0f : value; }

    // Shows the chosen option's text in the caption.
    void RefreshShownValue();
    void Show();
    void Hide();
    [[nodiscard]] bool IsExpanded() const { return list.get() != nullptr; }

    [[nodiscard]] PersistentEvent<int>& onValueChanged() { return changed; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    void Set(int value, bool sendCallback);
    void MakeBlocker();
    void OnSelectItem(int index);
    // Fades the list's group from its alpha to `to`; with `destroyAtEnd` the list goes when it is done.
    void FadeList(GameObject& target, float to, bool destroyAtEnd);
    Coroutine FadeRoutine(Ref<CanvasGroup> group, float from, float to, float duration, bool destroyAtEnd);
    void DropClosingList();

    Settings settings;
    PersistentEvent<int> changed;
    Ref<GameObject> list;
    Ref<GameObject> closing; // the list fading out
    Ref<GameObject> blocker;
    CoroutineHandle fade;
};

} // namespace Engine
