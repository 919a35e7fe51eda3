#pragma once

#include <memory>

#include "Ostrane.Kavi7/city/ItemPreviewRenderer.h"
#include "engine/core/Ref.h"

namespace Engine {
class Camera;
}

namespace Ostrane::Kavi7::City {

// Renders an item's model with the preview rig's camera into an off-screen target and reads the picture
// back: orthographic, looking along the rig's forward axis, the model's bounds filling the picture but
// for the margin, on a transparent background. The model is built for the render only, far from the city
// on the preview layer (so the camera sees nothing else) and gone again before Render returns.
// Main thread only; needs a graphics device (without one, or once the camera is gone, the picture is
// blank, as BlankPreviewRenderer gives it).
class CameraPreviewRenderer final : public IItemPreviewRenderer {
public:
    static constexpr int PreviewLayer = 31;

    explicit CameraPreviewRenderer(Engine::Camera& camera);

    [[nodiscard]] std::shared_ptr<Engine::Texture2D> Render(const Engine::Prefab& prefab,
                                                            const PreviewSettings& settings) override;

private:
    Engine::Ref<Engine::Camera> camera;
};

} // namespace Ostrane::Kavi7::City
