/*
 * Finds the event system by looking on the module's own object.
 */
#include "engine/ui/BaseInputModule.h"

#include "engine/ui/EventSystem.h"

namespace Engine {

EventSystem* BaseInputModule::eventSystem() const {
    return GetComponent<EventSystem>();
}

} // namespace Engine
