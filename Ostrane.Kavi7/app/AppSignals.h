#pragma once

#include <string>

namespace Ostrane::Kavi7::App {

// A plain on/off value for scene elements that follow the application (started or stopped).
struct BoolValueSignal {
    bool value = false;
};

// The pause notice changed; carries the new value.
struct PausedChangedSignal {
    bool paused = false;
};

// What became of a feedback report: 0 sent, 1 sending started, 2 sending failed (text: why).
struct MessageSignal {
    int kind = 0;
    std::string text;
};

// The player picked an interface scale; preview is set while the choice is not stored yet.
struct UiScalePresetSignal {
    float scale = 1.f;
    bool preview = false;
};

// A screenshot was written; the full path of the image.
struct ScreenshotTakenSignal {
    std::string path;
};

// A save was written at the player's request; the save's name.
struct SaveCompletedSignal {
    std::string name;
};

// Offers the next unlock at once (a hotkey).
struct UnlockNowSignal {};

} // namespace Ostrane::Kavi7::App
