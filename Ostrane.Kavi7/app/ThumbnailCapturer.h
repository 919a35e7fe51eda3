#pragma once

#include "Ostrane.Kavi7/app/IThumbnailCapturer.h"

namespace Ostrane::Kavi7::App {

// The application's holder of the capture camera.
class ThumbnailCapturer final : public IThumbnailCapturer {
public:
    [[nodiscard]] bool HasCaptureCamera() const override { return registered != nullptr; }
    [[nodiscard]] ICaptureCamera* CaptureCamera() override { return registered; }
    // The camera must clear itself (SetCaptureCamera(nullptr)) before it goes.
    void SetCaptureCamera(ICaptureCamera* camera) override { registered = camera; }
    // The interface is hidden while a thumbnail is taken, as for a screenshot.
    void SetCapturing(bool capturing) override {
        if (registered != nullptr) {
            registered->SetLocked(capturing);
        }
    }

private:
    ICaptureCamera* registered = nullptr;
};

} // namespace Ostrane::Kavi7::App
