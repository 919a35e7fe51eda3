#pragma once

namespace Engine {

// The phases of one frame, in the order they run. Behaviours' own callbacks of a phase (FixedUpdate,
// Update, LateUpdate) run before the hooks of that phase.
enum class FramePhase {
    PollInput,      // window events (also while the game idles in the background)
    UpdateInput,    // input devices and actions; only in frames that update the game
    FixedUpdate,    // once per fixed step, after the behaviours' FixedUpdate
    Update,         // after Start of new behaviours and the behaviours' Update; coroutines follow
    PostUpdate,     // after the coroutines: normal tweens
    LateUpdate,     // after the behaviours' LateUpdate
    PostLateUpdate, // late tweens; deferred destroys are flushed right after
    Render,         // cameras, post-processing, UI
    EndOfFrame,     // after the end-of-frame coroutines
    Present,        // swap buffers
};

inline constexpr int FramePhaseCount = static_cast<int>(FramePhase::Present) + 1;

} // namespace Engine
