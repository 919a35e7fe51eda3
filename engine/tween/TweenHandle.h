#pragma once

#include <cstdint>
#include <limits>

namespace Engine {

// Index and generation of a pooled tween. A handle whose tween was killed (and whose slot was reused)
// no longer matches, so every call through it is a no-op.
struct TweenHandle {
    std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t generation = 0;
    bool operator==(const TweenHandle&) const = default;
};

} // namespace Engine
