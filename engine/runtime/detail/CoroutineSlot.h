#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Object.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/detail/CoroutineWait.h"

namespace Engine::detail {

struct CoroutineSlot {
    std::uint32_t index = 0;
    std::uint32_t generation = 1;
    Coroutine::Handle root;       // null while the slot is free
    std::coroutine_handle<> leaf; // the innermost frame of the chain, the one to resume
    CoroutineWait wait;
    int suspendFrame = 0;
    std::uint64_t suspendPass = 0;
    bool running = false;
    bool stopRequested = false;

    bool hasOwner = false;
    std::shared_ptr<Liveness> ownerLife;
    const Object* owner = nullptr; // only read while ownerLife says it is alive

    [[nodiscard]] bool IsFree() const { return !root; }
    [[nodiscard]] bool OwnerGone() const { return hasOwner && !ownerLife->alive; }
    [[nodiscard]] const Object* LiveOwner() const { return hasOwner && ownerLife->alive ? owner : nullptr; }
};

} // namespace Engine::detail
