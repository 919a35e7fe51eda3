/*
 * Sets override flags through the virtual parameter list, whatever the concrete component.
 */
#include "engine/render/post/VolumeComponent.h"

namespace Engine {

void VolumeComponent::SetAllOverridesTo(bool state) {
    for (int i = 0; i < parameterCount(); ++i) {
        parameter(i).SetOverrideState(state);
    }
}

} // namespace Engine
