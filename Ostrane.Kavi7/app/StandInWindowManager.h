#pragma once

#include <string_view>

#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "engine/core/Debug.h"

namespace Ostrane::Kavi7::App {

// Until the screens' window manager exists: the stored interface scale preset, dialogs that are only
// logged (none is ever answered, so no dialog action runs) and cues handed to the soundtrack once it
// started (silent before).
class StandInWindowManager final : public IWindowService, public IAudioCuePlayer {
public:
    [[nodiscard]] float CurrentScaleFactor() const override { return 1.f; }
    void SetScalePreset(int index, bool preview) override {
        if (!preview && settings != nullptr) {
            settings->UiScalePreset().SetValue(index);
        }
    }
    [[nodiscard]] int StoredScalePreset() const override {
        return settings != nullptr ? settings->UiScalePreset().Value() : 0;
    }
    int ShowDialog(Ostran::Core::PopupRequest request) override {
        Engine::Debug::Log("Dialog: " + request.title);
        return 0;
    }
    void CloseDialog(int) override {}
    void ShowTooltip(std::string_view) override {}
    void HideTooltip() override {}
    void PlayOneShot(std::string_view cue) override {
        if (soundtrack != nullptr) {
            soundtrack->PlayOneShot(cue);
        }
    }
    void SetTrack(Engine::Object* asset) override {
        if (soundtrack != nullptr) {
            soundtrack->SetTrack(asset);
        }
    }

    // The settings service's, once it started.
    IGameSettings* settings = nullptr;
    // The soundtrack service, once it started; it is made after this and gone before it.
    IAudioCuePlayer* soundtrack = nullptr;
};

} // namespace Ostrane::Kavi7::App
