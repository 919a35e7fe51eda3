#pragma once

namespace Engine {

// How the game window covers the display. The numeric codes are stored in player settings.
enum class FullScreenMode {
    ExclusiveFullScreen = 0, // the display switches to the chosen resolution
    FullScreenWindow = 1,    // borderless window covering the display at its desktop resolution
    MaximizedWindow = 2,     // a maximised decorated window
    Windowed = 3,
};

} // namespace Engine
