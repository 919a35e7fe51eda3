#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Ostran.Core/records/AspectRatio.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostran::Core {

// Small helpers over engine objects.
class Util {
public:
    static constexpr const char* TruncationSuffix = "...";

    static void CopyToClipboard(std::string_view text);
    // The text itself when it has at most maxLength characters (UTF-8 code points), else its first
    // maxLength characters and "...". An absent text stays absent.
    [[nodiscard]] static std::optional<std::string> Truncate(const std::optional<std::string>& text, int maxLength);
    // A sprite over the whole texture, pivot at the bottom-left corner.
    [[nodiscard]] static std::shared_ptr<Engine::Sprite> CreateSprite(std::shared_ptr<Engine::Texture2D> texture);
    // Centre crop to width ÷ height = ratio (the cut side rounded half to even). Returns the texture itself
    // when it already has the ratio; otherwise a new texture, the source unchanged.
    [[nodiscard]] static std::shared_ptr<Engine::Texture2D> CropToAspect(std::shared_ptr<Engine::Texture2D> texture,
                                                                         float ratio);
    [[nodiscard]] static std::shared_ptr<Engine::Texture2D> CropToAspect(std::shared_ptr<Engine::Texture2D> texture,
                                                                         const AspectRatio& ratio);

    static void ResetLocal(Engine::Transform& transform);
    static void ResetLocal(Engine::Transform& transform, Engine::Vector3 position);
    // Activates one child picked by one integer draw from the engine's generator and deactivates the rest;
    // no draw and nothing changes without children.
    static void ActivateRandomChild(Engine::Transform& transform);
    // One integer draw; Engine::ArgumentOutOfRangeException without children.
    [[nodiscard]] static Engine::GameObject& GetRandomChild(Engine::Transform& transform);
    static Engine::Transform& SetLocalX(Engine::Transform& transform, float value);
    static Engine::Transform& SetLocalY(Engine::Transform& transform, float value);
    static Engine::Transform& SetLocalZ(Engine::Transform& transform, float value);

    // Resizes the texture in place by `factor` (each side rounded half to even). Shrinking averages the
    // covered source area, growing interpolates bilinearly; Point filtering takes the nearest pixel. The
    // work is done on the CPU so that it gives the same picture with or without a graphics device.
    static void ScaleTexture(Engine::Texture2D& texture, float factor, Engine::FilterMode filter, bool updateMipmaps);
};

} // namespace Ostran::Core
