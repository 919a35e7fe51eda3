#pragma once

#include <cstdint>
#include <string>

namespace Ostrane::Kavi7::App {

// First uses that the hint panel follows.
struct CameraPannedSignal {};
struct CameraOrbitedSignal {};
struct CameraZoomedSignal {};
struct PlacementHintSignal {};
struct SurfacePieceHintSignal {};
struct HeightToolHintSignal {};
struct MoveToolHintSignal {};
struct RotateToolHintSignal {};
struct VariantHintSignal {};

// Hotkeys: show or hide the scene's optional objects; show or hide interface groups (a bit mask).
struct ToggleObjectsSignal {};
struct ToggleUiSignal {
    std::int16_t value = 0;
};

// A screen's pause fade (its progress, 0 to 1); the platform's state (nobody fires it yet).
struct PauseFadeSignal {
    float value = 0.f;
};
struct PlatformStateSignal {
    int value = 0;
};

// The window manager closed every window; a short text for the notification popups; photo playback began.
struct WindowsClosedSignal {};
struct ToastTextSignal {
    std::string text;
};
struct PhotoPlaybackStartedSignal {};

} // namespace Ostrane::Kavi7::App
