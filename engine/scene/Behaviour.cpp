#include "engine/scene/Behaviour.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/detail/SceneInternals.h"

namespace Engine {

const detail::FrameCalls detail::VirtualFrameCalls{
    [](Behaviour& b) { b.FixedUpdate(); },
    [](Behaviour& b) { b.Update(); },
    [](Behaviour& b) { b.LateUpdate(); },
};

void Behaviour::SetEnabled(bool value) {
    if (enabledFlag == value) {
        return;
    }
    enabledFlag = value;
    if (!gameObject().activeInHierarchy()) {
        return;
    }
    if (value) {
        detail::SceneInternals::ActivateBehaviour(*this);
    } else {
        detail::SceneInternals::DeactivateBehaviour(*this);
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabledFlag && gameObject().activeInHierarchy();
}

} // namespace Engine
