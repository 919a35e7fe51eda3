#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventInterfaces.h"

namespace Engine {

enum class MoveDirection;

class Graphic;

// The colours a selectable shows per state, multiplied by colorMultiplier, faded over fadeDuration
// seconds of real time.
struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;

    bool operator==(const ColorBlock&) const = default;
};

// A control the pointer and the selection act on. Its state, by priority: Disabled (not interactable,
// itself or through a canvas group above) > Pressed > Selected > Highlighted (pointer inside) > Normal.
// Each pointer or selection change calls DoStateTransition with the state, which by default tints the
// target graphic with the colour block; subclasses override it for their own looks. Enabling shows the
// state at once (instant); a pointer press selects the control unless its navigation is None.
//
// Navigation moves the selection with the arrow keys (the input module's move events). Automatic finds
// the nearest interactable selectable in the pressed direction (the one most nearly straight ahead and
// close, measured from this control's edge); Horizontal and Vertical do so along one axis only, and with
// wrapAround a move past the last control comes back at the far end; Explicit follows the selectOn*
// targets; None takes no part (and is never navigated to).
class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
    enum class Transition { None = 0, ColorTint = 1 };
    enum class NavigationMode { None = 0, Automatic = 1, Horizontal = 2, Vertical = 3, Explicit = 4 };

    struct Settings {
        bool interactable = true;
        Transition transition = Transition::ColorTint;
        ColorBlock colors;
        Ref<Graphic> targetGraphic;
        NavigationMode navigation = NavigationMode::Automatic;
        bool wrapAround = false;
        Ref<Selectable> selectOnUp;
        Ref<Selectable> selectOnDown;
        Ref<Selectable> selectOnLeft;
        Ref<Selectable> selectOnRight;
    };

    Selectable();
    ~Selectable() override;

    [[nodiscard]] bool interactable() const { return settings.interactable; }
    // Turning it off also drops the selection when this control holds it.
    void SetInteractable(bool value);
    [[nodiscard]] Transition transition() const { return settings.transition; }
    void SetTransition(Transition value) { settings.transition = value; }
    [[nodiscard]] const ColorBlock& colors() const { return settings.colors; }
    void SetColors(const ColorBlock& value);
    [[nodiscard]] Graphic* targetGraphic() const { return settings.targetGraphic.get(); }
    void SetTargetGraphic(Graphic* value);
    [[nodiscard]] NavigationMode navigation() const { return settings.navigation; }
    void SetNavigation(NavigationMode value) { settings.navigation = value; }
    // Horizontal and Vertical only.
    [[nodiscard]] bool wrapAround() const { return settings.wrapAround; }
    void SetWrapAround(bool value) { settings.wrapAround = value; }
    // The targets of Explicit navigation; null stays put.
    [[nodiscard]] Selectable* selectOnUp() const { return settings.selectOnUp.get(); }
    void SetSelectOnUp(Selectable* value) { settings.selectOnUp = Ref<Selectable>(value); }
    [[nodiscard]] Selectable* selectOnDown() const { return settings.selectOnDown.get(); }
    void SetSelectOnDown(Selectable* value) { settings.selectOnDown = Ref<Selectable>(value); }
    [[nodiscard]] Selectable* selectOnLeft() const { return settings.selectOnLeft.get(); }
    void SetSelectOnLeft(Selectable* value) { settings.selectOnLeft = Ref<Selectable>(value); }
    [[nodiscard]] Selectable* selectOnRight() const { return settings.selectOnRight.get(); }
    void SetSelectOnRight(Selectable* value) { settings.selectOnRight = Ref<Selectable>(value); }

    // Interactable itself and allowed by every canvas group above (up to one that ignores its parents).
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] SelectionState currentSelectionState() const;
    [[nodiscard]] bool isPointerInside() const { return pointerInside; }
    [[nodiscard]] bool isPointerDown() const { return pointerDown; }
    [[nodiscard]] bool hasSelection() const { return selection; }

    // Makes this the event system's selected object.
    virtual void Select();

    // The selectable a move in world direction `direction` reaches, ignoring the navigation mode (except
    // that controls with None are skipped), or null.
    [[nodiscard]] Selectable* FindSelectable(Vector3 direction) const;
    // What a move reaches under the navigation mode, or null.
    [[nodiscard]] virtual Selectable* FindSelectableOnLeft() const;
    [[nodiscard]] virtual Selectable* FindSelectableOnRight() const;
    [[nodiscard]] virtual Selectable* FindSelectableOnUp() const;
    [[nodiscard]] virtual Selectable* FindSelectableOnDown() const;
    // The FindSelectableOn* answer for a move; none for MoveDirection::None.
    [[nodiscard]] Selectable* FindSelectableFor(MoveDirection direction) const;

    // Every enabled selectable.
    [[nodiscard]] static const std::vector<Selectable*>& allSelectablesArray();

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    // Selects what FindSelectableOn* gives for the direction.
    void OnMove(AxisEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Called by canvas groups above when their interactable flag changes.
    virtual void OnCanvasGroupChanged();

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

protected:
    // Shows `state`; `instant` skips the fade.
    virtual void DoStateTransition(SelectionState state, bool instant);
    // Re-shows the current state, unless inactive or not interactable.
    void EvaluateAndTransitionToSelectionState();
    void CopySelectableSettingsTo(Selectable& copy, CloneMap& map) const;
    // Selects `target` when it is there and active.
    static void Navigate(Selectable* target);

private:
    [[nodiscard]] bool navigatesAlong(int axis) const;

    Settings settings;
    bool pointerInside = false;
    bool pointerDown = false;
    bool selection = false;
    bool groupsAllow = true;
};

} // namespace Engine
