/*
 * Ties a behaviour to the per-frame calls: construction acquires a frame record that starts out on
 * the virtual-dispatch table, and destruction releases it. Being active combines the behaviour's
 * own flag with its game object's state in the hierarchy, and a change of the flag reaches
 * SceneInternals only when that object is active.
 */
#include "engine/scene/Behaviour.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/detail/SceneInternals.h"

namespace Engine {

const detail::FrameCalls detail::VirtualFrameCalls{
    [](const std::vector<Behaviour*>& entries, std::size_t begin, std::size_t end) {
        detail::RunEach(entries, begin, end, [](Behaviour& b) { b.FixedUpdate(); });
    },
    [](const std::vector<Behaviour*>& entries, std::size_t begin, std::size_t end) {
        detail::RunEach(entries, begin, end, [](Behaviour& b) { b.Update(); });
    },
    [](const std::vector<Behaviour*>& entries, std::size_t begin, std::size_t end) {
        detail::RunEach(entries, begin, end, [](Behaviour& b) { b.LateUpdate(); });
    },
};

Behaviour::Behaviour() : frameRecord(detail::Records().Acquire(&detail::VirtualFrameCalls)) {
    flags.behaviour = true;
}

Behaviour::~Behaviour() {
    detail::Records().Release(frameRecord);
}

void Behaviour::SetEnabled(bool value) {
    if (flags.enabled == value) {
        return;
    }
    // The flag is stored before the calls below, so isActiveAndEnabled already gives the new
    // answer to code they run.
    flags.enabled = value;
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
    return flags.enabled && gameObject().activeInHierarchy();
}

} // namespace Engine
