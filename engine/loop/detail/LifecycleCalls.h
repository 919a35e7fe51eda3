#pragma once

// The frame loop's calls into the scene lifecycle, kept in one place.
namespace Engine::detail {

void LifecycleFixedUpdate();
void LifecycleStart();
void LifecycleUpdate();
void LifecycleLateUpdate();
void LifecycleFlushDestroys();
void LifecycleApplicationFocus(bool focused);
void LifecycleApplicationQuit();

} // namespace Engine::detail
