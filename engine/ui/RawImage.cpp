/*
 * Draws a texture as a single tinted quad over the element's rectangle; the setters mark only what
 * changed, the material for a new texture and the vertices for a new UV rectangle.
 */
#include "engine/ui/RawImage.h"

#include "engine/image/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// Compares pointers, so setting the same texture again after changing its pixels marks nothing.
void RawImage::SetTexture(std::shared_ptr<Texture2D> value) {
    if (settings.texture != value) {
        settings.texture = std::move(value);
        SetMaterialDirty();
    }
}

void RawImage::SetUvRect(Rect value) {
    if (settings.uvRect != value) {
        settings.uvRect = value;
        SetVerticesDirty();
    }
}

Object* RawImage::mainTexture() const {
    return settings.texture.get();
}

Component* RawImage::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<RawImage>();
    CopyGraphicSettingsTo(*copy);
    // The copy shares the texture through the shared_ptr; no pixels are duplicated.
    copy->settings = settings;
    return copy;
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = rectTransform().rect();
    vh.AddRect(r.min(), r.max(), settings.uvRect.min(), settings.uvRect.max(), color());
}

} // namespace Engine
