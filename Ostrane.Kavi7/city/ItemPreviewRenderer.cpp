/*
 * Hands back a texture of 128 by 128 pixels named after the prefab, drawing no model and ignoring
 * the settings, so the margin has no effect here.
 */
#include "Ostrane.Kavi7/city/ItemPreviewRenderer.h"

#include "engine/scene/Prefab.h"

namespace Ostrane::Kavi7::City {

std::shared_ptr<Engine::Texture2D> BlankPreviewRenderer::Render(const Engine::Prefab& prefab, const PreviewSettings&) {
    auto texture = std::make_shared<Engine::Texture2D>(PreviewSettings::Size, PreviewSettings::Size,
                                                       Engine::TextureFormat::RGBA32, false);
    texture->SetName(prefab.name() + " preview");
    texture->Apply(false);
    return texture;
}

} // namespace Ostrane::Kavi7::City
