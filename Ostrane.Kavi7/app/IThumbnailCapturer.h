#pragma once

namespace Engine {
class Camera;
}

namespace Ostrane::Kavi7::App {

// The scene's capture camera as the saves and screenshots use it.
class ICaptureCamera {
public:
    virtual ~ICaptureCamera() = default;
    // Null when the camera went away.
    [[nodiscard]] virtual Engine::Camera* camera() = 0;
    // True hides the interface for a capture, false shows it again.
    virtual void SetLocked(bool locked) = 0;
};

// Holds the capture camera the scene registers (a component registers itself when enabled and clears
// itself when disabled) and is told when a save thumbnail is being taken.
class IThumbnailCapturer {
public:
    virtual ~IThumbnailCapturer() = default;
    [[nodiscard]] virtual bool HasCaptureCamera() const = 0;
    // Null while none is registered. Valid until the next SetCaptureCamera.
    [[nodiscard]] virtual ICaptureCamera* CaptureCamera() = 0;
    virtual void SetCaptureCamera(ICaptureCamera* camera) = 0;
    virtual void SetCapturing(bool capturing) = 0;
};

} // namespace Ostrane::Kavi7::App
