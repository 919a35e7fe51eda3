#pragma once

#include "Ostrane.Kavi7/camera/IStylePresetService.h"

namespace Ostrane::Kavi7::Camera {

// Until the look presets exist: the scene keeps the look it was built with, and the save carries an
// empty entry for it (a later build with presets reads that as "the first preset of each list").
class StandInStylePresets final : public IStylePresetService {
public:
    static constexpr const char* SaveKey = "StylePresets";

    [[nodiscard]] std::string Key() const override { return SaveKey; }
    [[nodiscard]] Engine::Value CaptureState() override { return {}; }
    void RestoreState(const Engine::Value&, std::int32_t) override {}
    void Initialize() override {}
};

} // namespace Ostrane::Kavi7::Camera
