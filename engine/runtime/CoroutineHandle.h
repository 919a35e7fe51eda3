#pragma once

#include <cstdint>

namespace Engine {

// Names one started coroutine: a slot index and the slot's generation when it started. Once the
// coroutine ended or was stopped the handle is stale, and every call taking it does nothing.
struct CoroutineHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0: names nothing

    [[nodiscard]] bool IsValid() const { return generation != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

} // namespace Engine
