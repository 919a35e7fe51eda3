#pragma once

#include <span>

namespace Engine {

class Volume;
class VolumeStack;

// Keeps every live Volume and blends them into a stack. Main thread only.
class VolumeManager {
public:
    // The blend, in this order:
    // 1. Every component of the stack goes back to its defaults.
    // 2. The contributing volumes are taken in ascending priority, ties in creation order. A volume
    //    contributes when it is active and enabled, global, has a profile and its weight, clamped to
    //    [0, 1], is above 0 (a NaN weight contributes nothing).
    // 3. For each active component of a contributing volume's profile, each parameter whose override
    //    flag is set moves from the stack's current value towards the volume's value by the clamped
    //    weight w: floats become a + (b - a) * w, colours and vectors the same per component; bools,
    //    ints, enums and textures take the volume's value (w is above 0 here). A parameter whose flag is
    //    off leaves the stack's value as it is.
    // So a weight-1 volume replaces what lower ones gave, and a weight-0 volume changes nothing.
    static void Update(VolumeStack& stack);
    // The stack the cameras use; Update(stack()) once a frame before rendering.
    [[nodiscard]] static VolumeStack& stack();

    // Live volumes in creation order (enabled or not). The span is valid until a volume is made or
    // destroyed.
    [[nodiscard]] static std::span<Volume* const> volumes();

    // For Volume's constructor and destructor.
    static void Register(Volume& volume);
    static void Unregister(Volume& volume) noexcept;
};

} // namespace Engine
