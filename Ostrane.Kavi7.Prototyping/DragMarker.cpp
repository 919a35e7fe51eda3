/*
 * Switches a pointer marker between its per-mode objects, touching them only when the mode really
 * changes.
 */
#include "Ostrane.Kavi7.Prototyping/DragMarker.h"

#include <string>

#include "engine/core/Exceptions.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::Prototyping {

void DragMarker::SetMode(int mode) {
    if (mode < 0 || mode >= ModeCount) {
        throw Engine::ArgumentOutOfRangeException("The drag marker has modes 0 to 3, not " + std::to_string(mode));
    }
    // The mode starts at 0, so a first call with 0 ends here: the objects must be set up with just
    // the first one active.
    if (mode == current) {
        return;
    }
    for (int i = 0; i < ModeCount; ++i) {
        if (Engine::GameObject* object = modeObjects[static_cast<size_t>(i)].get()) {
            object->SetActive(i == mode);
        }
    }
    current = mode;
}

} // namespace Ostrane::Kavi7::Prototyping
