#pragma once

#include <memory>

#include "engine/image/Texture2D.h"

namespace Engine {
class Prefab;
}

namespace Ostrane::Kavi7::City {

// How the build menu's item pictures are made when an item has no icon of its own.
struct PreviewSettings {
    static constexpr int Size = 128;
    static constexpr float MaxMargin = 0.25f;

    float margin = 0.f; // around the model, clamped to [-MaxMargin, MaxMargin]
};

// Renders a prefab's model into a square picture with a transparent background.
class IItemPreviewRenderer {
public:
    virtual ~IItemPreviewRenderer() = default;
    [[nodiscard]] virtual std::shared_ptr<Engine::Texture2D> Render(const Engine::Prefab& prefab,
                                                                    const PreviewSettings& settings) = 0;
};

// Without a graphics device: a transparent picture of the preview size.
class BlankPreviewRenderer final : public IItemPreviewRenderer {
public:
    [[nodiscard]] std::shared_ptr<Engine::Texture2D> Render(const Engine::Prefab& prefab,
                                                            const PreviewSettings& settings) override;
};

} // namespace Ostrane::Kavi7::City
