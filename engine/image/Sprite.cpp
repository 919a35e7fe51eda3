/*
 * Builds sprites from a texture and a rectangle of it, rejecting bad geometry before an object
 * exists. The overloads for a whole texture and for a border both go through the four-argument
 * Create, so the checks on rect and pixelsPerUnit sit in one place and the private constructor can
 * rely on them. The border is checked last and stored on the finished sprite.
 */
#include "engine/image/Sprite.h"

#include <string>

#include "engine/core/Exceptions.h"

namespace Engine {

// The Object base is initialised before the members, so the name is read while `texture` still
// holds its pointer. A null texture would be dereferenced here, so Create must rule it out first.
Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : Object(texture->name()), spriteTexture(std::move(texture)), spriteRect(rect), normalizedPivot(pivot),
      unitPixels(pixelsPerUnit) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) {
        throw ArgumentNullException("Sprite::Create needs a texture");
    }
    const auto width = static_cast<float>(texture->width());
    const auto height = static_cast<float>(texture->height());
    // Written as a negated "all true" test so that a NaN in the rect is rejected too: comparisons
    // with NaN are false. Touching the edge is allowed, so x = 32 with width 32 fits a 64 pixel
    // wide texture.
    if (!(rect.width > 0.f && rect.height > 0.f && rect.x >= 0.f && rect.y >= 0.f && rect.x + rect.width <= width &&
          rect.y + rect.height <= height)) {
        throw ArgumentException("Sprite rect (" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
                                std::to_string(rect.width) + ", " + std::to_string(rect.height) +
                                ") is not inside the " + std::to_string(texture->width()) + "x" +
                                std::to_string(texture->height()) + " texture");
    }
    if (!(pixelsPerUnit > 0.f)) {
        throw ArgumentException("Sprite pixelsPerUnit must be positive, got " + std::to_string(pixelsPerUnit));
    }
    return std::shared_ptr<Sprite>(new Sprite(std::move(texture), rect, pivot, pixelsPerUnit));
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
    std::shared_ptr<Sprite> sprite = Create(std::move(texture), rect, pivot, pixelsPerUnit);
    // Left and right share the width, bottom and top share the height. A 64 wide rect accepts 32 +
    // 32, which leaves no middle, but not 32 + 33.
    if (!(border.x >= 0.f && border.y >= 0.f && border.z >= 0.f && border.w >= 0.f &&
          border.x + border.z <= rect.width && border.y + border.w <= rect.height)) {
        throw ArgumentException("Sprite border (" + std::to_string(border.x) + ", " + std::to_string(border.y) + ", " +
                                std::to_string(border.z) + ", " + std::to_string(border.w) + ") does not fit the " +
                                std::to_string(rect.width) + "x" + std::to_string(rect.height) + " rect");
    }
    sprite->sliceBorder = border;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
    // Checked here as well because the size is read before the call that makes the same check.
    if (!texture) {
        throw ArgumentNullException("Sprite::Create needs a texture");
    }
    const Rect whole(0.f, 0.f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Create(std::move(texture), whole, Vector2(0.5f, 0.5f));
}

} // namespace Engine
