#pragma once

#include <string_view>

#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "engine/core/Debug.h"

namespace Ostrane::Kavi7::App {

// Until the screens' window manager exists: the stored interface scale preset, dialogs that are only
// logged (none is ever answered, so no dialog action runs).
class StandInWindowManager final : public IWindowService {
public:
    [[nodiscard]] float CurrentScaleFactor() const override { return 1.f; }
    std::vector<std::string> ScalePresets() const override { return {"scale.small", "scale.normal", "scale.large"}; }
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

    // The settings service's, once it started.
    IGameSettings* settings = nullptr;
};

} // namespace Ostrane::Kavi7::App
