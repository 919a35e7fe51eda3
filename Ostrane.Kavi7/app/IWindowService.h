#pragma once

#include <string_view>

#include "Ostran.Core/records/PopupRequest.h"
#include "engine/runtime/Task.h"

namespace Engine {
class Object;
}

namespace Ostrane::Kavi7::App {

// What the application services need of the window manager: interface scale presets and the modal
// dialog. The screens' window manager implements it.
class IWindowService {
public:
    virtual ~IWindowService() = default;
    [[nodiscard]] virtual float CurrentScaleFactor() const = 0;
    // A preview is shown but not stored.
    virtual void SetScalePreset(int index, bool preview) = 0;
    [[nodiscard]] virtual int StoredScalePreset() const = 0;
    // Opens a modal dialog showing the request; the id closes it again. Closing runs none of the
    // request's actions.
    virtual int ShowDialog(Ostran::Core::PopupRequest request) = 0;
    virtual void CloseDialog(int dialog) = 0;
    virtual void ShowTooltip(std::string_view text) = 0;
    virtual void HideTooltip() = 0;
};

// The transition window that covers a scene change, and the window stack that gets ready for it.
class ISceneTransitions {
public:
    virtual ~ISceneTransitions() = default;
    // Complete once the transition window covers the screen.
    [[nodiscard]] virtual Engine::Task<void> OpenTransitionAsync(int value, bool sceneChange) = 0;
    [[nodiscard]] virtual Engine::Task<void> CloseTransitionAsync() = 0;
    // Once per change, after the transition opened and before the new scene loads.
    virtual void PrepareSceneChange() = 0;
};

// Plays named sound cues once, and the one looping background track.
class IAudioCuePlayer {
public:
    virtual ~IAudioCuePlayer() = default;
    // The sound the bank has under `cue`, once; an unknown name is only logged.
    virtual void PlayOneShot(std::string_view cue) = 0;
    // Makes the sound asset the background track, replayed each time it ends; null changes nothing.
    virtual void SetTrack(Engine::Object* asset) = 0;
};

} // namespace Ostrane::Kavi7::App
