/*
 * Connects a tickable manager to three frame loop phases. Each callback keeps a reference to the
 * manager, so the hooks must be gone before the manager is.
 */
#include "engine/di/detail/TickableHooks.h"

#include "engine/di/TickableManager.h"
#include "engine/loop/FrameLoop.h"

namespace Engine::detail {

void TickableHooks::Attach(TickableManager& manager) {
    update = FrameLoop::AddHook(FramePhase::Update, [&manager] { manager.Tick(); });
    lateUpdate = FrameLoop::AddHook(FramePhase::LateUpdate, [&manager] { manager.LateTick(); });
    fixedUpdate = FrameLoop::AddHook(FramePhase::FixedUpdate, [&manager] { manager.FixedTick(); });
}

void TickableHooks::Detach() {
    update.Reset();
    lateUpdate.Reset();
    fixedUpdate.Reset();
}

} // namespace Engine::detail
