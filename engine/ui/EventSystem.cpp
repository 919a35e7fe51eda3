/*
 * Keeps the list of enabled event systems, the selected object and the ordering of raycast hits.
 * The front entry of the list is the current system: OnEnable appends, OnDisable and the
 * destructor remove, and SetCurrent moves an entry to the front. Update runs the input module of
 * the current system only. Selection changes pass through SetSelectedGameObject, which refuses to
 * be re-entered while its handlers run.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/scene/CloneMap.h"
#include "engine/ui/BaseInputModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/detail/StableSort.h"

namespace Engine {

namespace {

std::vector<EventSystem*>& Enabled() {
    // Never destroyed: event systems still alive at exit unregister after static destruction.
    static auto& systems = *new std::vector<EventSystem*>();
    return systems;
}

} // namespace

EventSystem::~EventSystem() {
    std::erase(Enabled(), this);
}

EventSystem* EventSystem::current() {
    return Enabled().empty() ? nullptr : Enabled().front();
}

void EventSystem::SetCurrent(EventSystem* system) {
    std::vector<EventSystem*>& systems = Enabled();
    if (system == nullptr) {
        return;
    }
    // Removing the entry first avoids a duplicate. The others keep their order, so the previous
    // current system takes over again if this one is disabled.
    std::erase(systems, system);
    systems.insert(systems.begin(), system);
}

void EventSystem::SetSelectedGameObject(GameObject* object, BaseEventData* eventData) {
    if (selecting) {
        Debug::LogError("EventSystem: SetSelectedGameObject was called from inside a select or deselect handler", this);
        return;
    }
    if (selected.get() == object) {
        return;
    }
    BaseEventData& data = eventData != nullptr ? *eventData : selectionData;
    selecting = true;
    ExecuteEvents::Execute<IDeselectHandler>(selected.get(), data,
                                             [](IDeselectHandler& h, BaseEventData& d) { h.OnDeselect(d); });
    // Switched between the two events: deselect handlers still see the old object as current,
    // select handlers already see the new one. A null object leaves nothing selected.
    selected = Ref<GameObject>(object);
    ExecuteEvents::Execute<ISelectHandler>(selected.get(), data,
                                           [](ISelectHandler& h, BaseEventData& d) { h.OnSelect(d); });
    selecting = false;
}

BaseInputModule* EventSystem::currentInputModule() const {
    for (BaseInputModule* module : GetComponents<BaseInputModule>()) {
        if (module->isActiveAndEnabled()) {
            return module;
        }
    }
    return nullptr;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    // Earlier contents are discarded, so a caller can reuse one vector from call to call.
    results.clear();
    for (GraphicRaycaster* raycaster : GraphicRaycaster::all()) {
        if (raycaster->isActiveAndEnabled()) {
            raycaster->Raycast(eventData, results);
        }
    }
    const auto drawnLater = [](const RaycastResult& r) {
        const GraphicRaycaster* module = r.module.get();
        const Canvas* canvas = module != nullptr ? module->canvas() : nullptr;
        return canvas != nullptr ? canvas->creation : 0;
    };
    detail::StableSortInPlace(results.begin(), results.end(), [&](const RaycastResult& a, const RaycastResult& b) {
        // Depth counts only between hits of the same raycaster, because it is a drawing order
        // within one canvas. A hit on a canvas of order 30000 therefore precedes any hit on a
        // canvas of order 0, whatever their depths.
        if (a.sortingOrder != b.sortingOrder) {
            return a.sortingOrder > b.sortingOrder;
        }
        if (a.module.get() != b.module.get()) {
            return drawnLater(a) > drawnLater(b);
        }
        return a.depth > b.depth;
    });
}

bool EventSystem::IsPointerOverGameObject() const {
    const BaseInputModule* module = currentInputModule();
    return module != nullptr && module->IsPointerOverGameObject();
}

void EventSystem::OnEnable() {
    // Appending leaves a system that is already current in charge; this one waits until it reaches
    // the front.
    Enabled().push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(Enabled(), this);
}

void EventSystem::Start() {
    if (GameObject* first = settings.firstSelectedGameObject.get()) {
        SetSelectedGameObject(first);
    }
}

void EventSystem::Update() {
    // Several systems may be enabled at once; without this check each would process the same input
    // in one frame.
    if (current() != this) {
        return;
    }
    if (BaseInputModule* module = currentInputModule()) {
        module->Process();
    }
}

Component* EventSystem::CloneInto(GameObject& target, CloneMap& map) const {
    auto* copy = target.AddComponent<EventSystem>();
    // The present selection is not copied, so the new system starts with nothing selected.
    copy->settings = settings;
    map.Remap(copy->settings.firstSelectedGameObject, settings.firstSelectedGameObject);
    return copy;
}

} // namespace Engine
