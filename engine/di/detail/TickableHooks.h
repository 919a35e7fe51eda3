#pragma once

#include "engine/core/HookToken.h"

namespace Engine {
class TickableManager;
}

namespace Engine::detail {

// Drives a container's tickables from the frame loop (update, late-update and fixed phases) while it
// lives. The manager must outlive the hooks or Detach must come first.
class TickableHooks {
public:
    void Attach(TickableManager& manager);
    void Detach();

private:
    HookToken update;
    HookToken lateUpdate;
    HookToken fixedUpdate;
};

} // namespace Engine::detail
