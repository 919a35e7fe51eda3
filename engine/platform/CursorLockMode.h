#pragma once

namespace Engine {

// How the window holds the mouse cursor.
enum class CursorLockMode {
    None,     // free to leave the window
    Locked,   // hidden and held in place; only motion deltas arrive
    Confined, // kept inside the window
};

} // namespace Engine
