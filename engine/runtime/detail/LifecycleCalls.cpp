/*
 * Defines lifecycle hooks with empty bodies, so calling one returns at once without any effect.
 */
#include "engine/runtime/detail/LifecycleCalls.h"

namespace Engine::detail {

void LifecycleFixedUpdate() {}
void LifecycleStart() {}
void LifecycleUpdate() {}
void LifecycleLateUpdate() {}
void LifecycleFlushDestroys() {}
void LifecycleApplicationFocus(bool) {}
void LifecycleApplicationQuit() {}

} // namespace Engine::detail
