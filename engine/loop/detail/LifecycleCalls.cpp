/*
 * Forwards each call straight to Lifecycle, adding no state and catching nothing; the frame loop
 * puts its own guard around the calls it makes, so exceptions must pass through.
 */
#include "engine/loop/detail/LifecycleCalls.h"

#include "engine/scene/Lifecycle.h"

namespace Engine::detail {

void LifecycleFixedUpdate() {
    Lifecycle::RunFixedUpdate();
}

void LifecycleStart() {
    Lifecycle::RunStart();
}

void LifecycleUpdate() {
    Lifecycle::RunUpdate();
}

void LifecycleLateUpdate() {
    Lifecycle::RunLateUpdate();
}

void LifecycleFlushDestroys() {
    Lifecycle::FlushDestroys();
}

void LifecycleApplicationFocus(bool focused) {
    Lifecycle::SendApplicationFocus(focused);
}

void LifecycleApplicationQuit() {
    Lifecycle::SendApplicationQuit();
}

} // namespace Engine::detail
