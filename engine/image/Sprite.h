#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/image/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace Engine {

// A rectangle of a texture drawn as a picture. Holds its texture by shared_ptr: textures are shared
// assets that live as long as any sprite or material uses them.
class Sprite : public Object {
public:
    // `rect` in texture pixels (origin bottom-left), `pivot` normalised within the rect (0.5, 0.5 is the
    // centre). Throws ArgumentNullException without a texture and ArgumentException for a rect that is
    // empty or not inside the texture, or a pixelsPerUnit that is not positive.
    [[nodiscard]] static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                                        float pixelsPerUnit = 100.f);
    // With a nine-slice border in pixels (left, bottom, right, top); throws like Create, and
    // ArgumentException for a negative border or one wider or taller than the rect.
    [[nodiscard]] static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                                        float pixelsPerUnit, Vector4 border);
    // The whole texture, pivot in the centre.
    [[nodiscard]] static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);

    [[nodiscard]] const std::shared_ptr<Texture2D>& texture() const { return spriteTexture; }
    [[nodiscard]] Rect rect() const { return spriteRect; }
    // The pivot in pixels from the rect's bottom-left corner.
    [[nodiscard]] Vector2 pivot() const {
        return {normalizedPivot.x * spriteRect.width, normalizedPivot.y * spriteRect.height};
    }
    [[nodiscard]] float pixelsPerUnit() const { return unitPixels; }
    // Left, bottom, right and top border in pixels; zero when the sprite is not sliced.
    [[nodiscard]] Vector4 border() const { return sliceBorder; }

private:
    Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit);

    std::shared_ptr<Texture2D> spriteTexture;
    Rect spriteRect;
    Vector2 normalizedPivot;
    float unitPixels;
    Vector4 sliceBorder;
};

} // namespace Engine
