#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventData.h"

namespace Engine {

class BaseInputModule;

// Routes input to the UI: its input module turns the devices into pointer and key events, raycasting
// the canvases through their GraphicRaycasters, and the system keeps the one selected object. Only the
// current event system (the first enabled one) runs its module, once per frame in its Update.
class EventSystem final : public Behaviour {
public:
    struct Settings {
        Ref<GameObject> firstSelectedGameObject;
        int pixelDragThreshold = 10;
        bool sendNavigationEvents = true;
    };

    ~EventSystem() override;

    // The event system in use, or null.
    [[nodiscard]] static EventSystem* current();
    static void SetCurrent(EventSystem* system);

    [[nodiscard]] GameObject* currentSelectedGameObject() const { return selected.get(); }
    // Deselects the current object (IDeselectHandler), then selects `object` (ISelectHandler). Selecting
    // the current one again does nothing; a call from inside a select or deselect handler is refused
    // with an error.
    void SetSelectedGameObject(GameObject* object, BaseEventData* eventData = nullptr);
    [[nodiscard]] bool alreadySelecting() const { return selecting; }

    [[nodiscard]] GameObject* firstSelectedGameObject() const { return settings.firstSelectedGameObject.get(); }
    void SetFirstSelectedGameObject(GameObject* object) { settings.firstSelectedGameObject = Ref<GameObject>(object); }
    [[nodiscard]] int pixelDragThreshold() const { return settings.pixelDragThreshold; }
    void SetPixelDragThreshold(int value) { settings.pixelDragThreshold = value < 0 ? 0 : value; }
    [[nodiscard]] bool sendNavigationEvents() const { return settings.sendNavigationEvents; }
    void SetSendNavigationEvents(bool value) { settings.sendNavigationEvents = value; }

    // The active, enabled input module on this object, or null.
    [[nodiscard]] BaseInputModule* currentInputModule() const;

    // Every hit of every enabled raycaster for the pointer's position, the topmost first: higher canvas
    // sort order first, then canvases drawn later, then the graphic drawn later.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Whether the pointer is over a UI object that takes the pointer.
    [[nodiscard]] bool IsPointerOverGameObject() const;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    Settings settings;
    Ref<GameObject> selected;
    BaseEventData selectionData;
    bool selecting = false;
};

} // namespace Engine
