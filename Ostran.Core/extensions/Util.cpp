/*
 * Helpers for textures, text, sprites and transforms. The texture operations compute pixels in
 * row-major vectors on the CPU, then upload them with SetPixels and Apply; scaling rewrites the
 * given texture, while cropping builds a new one. Scaling chooses a sampler from the filter and
 * the step sizes, and these samplers share an image copy whose reads are clamped to its edges. The
 * transform helpers change local values or switch children on and off.
 */
#include "Ostran.Core/extensions/Util.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/platform/Clipboard.h"

namespace Ostran::Core {

using Engine::Color;
using Engine::Texture2D;
using Engine::Vector3;

namespace {

// A copy of a texture's pixels, stored row after row, so pixel (x, y) sits at y * width + x. Both
// sides must be at least 1 for the clamping in At to work.
struct Image {
    int width;
    int height;
    std::vector<Color> pixels;

    [[nodiscard]] Color At(int x, int y) const {
        // Samplers may ask for neighbours just outside the image; clamping repeats the edge pixel
        // instead of reading out of bounds.
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

Color Bilinear(const Image& image, float u, float v) {
    const float x = u * static_cast<float>(image.width) - 0.5f;
    const float y = v * static_cast<float>(image.height) - 0.5f;
    // floor is needed because a cast alone rounds towards zero. At the left edge x can be -0.25,
    // which must give x0 = -1 and fx = 0.75; At then clamps -1 to 0.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const Color bottom = Color::LerpUnclamped(image.At(x0, y0), image.At(x0 + 1, y0), fx);
    const Color top = Color::LerpUnclamped(image.At(x0, y0 + 1), image.At(x0 + 1, y0 + 1), fx);
    return Color::LerpUnclamped(bottom, top, fy);
}

// Mean of the source pixels under the destination pixel's footprint, weighted by the covered area.
Color AreaAverage(const Image& image, float x0, float y0, float x1, float y1) {
    Color sum(0, 0, 0, 0);
    float total = 0.0f;
    for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y) {
        // The overlap of this pixel row with the footprint. Shrinking 3 pixels to 2 gives a step
        // of 1.5, so the first result takes pixel 0 with weight 1 and pixel 1 with weight 0.5.
        const float wy = std::min(y1, static_cast<float>(y + 1)) - std::max(y0, static_cast<float>(y));
        for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
            const float wx = std::min(x1, static_cast<float>(x + 1)) - std::max(x0, static_cast<float>(x));
            sum = sum + image.At(x, y) * (wx * wy);
            total += wx * wy;
        }
    }
    // Dividing by the summed weights keeps brightness independent of the footprint's size. An
    // empty footprint falls back to a single pixel.
    return total > 0.0f ? sum / total : image.At(static_cast<int>(x0), static_cast<int>(y0));
}

} // namespace

void Util::ScaleTexture(Engine::Texture2D& texture, float factor, Engine::FilterMode filter, bool updateMipmaps) {
    const int newWidth = Engine::Mathf::RoundToInt(static_cast<float>(texture.width()) * factor);
    const int newHeight = Engine::Mathf::RoundToInt(static_cast<float>(texture.height()) * factor);
    // Checked before the texture is touched, so a rejected factor leaves it as it was.
    if (newWidth < 1 || newHeight < 1 || newWidth > Engine::Texture2D::MaxSize ||
        newHeight > Engine::Texture2D::MaxSize) {
        throw Engine::ArgumentOutOfRangeException("Scaling a " + std::to_string(texture.width()) + "x" +
                                                  std::to_string(texture.height()) + " texture by " +
                                                  std::to_string(factor) + " leaves no valid size.");
    }
    texture.SetFilterMode(filter);
    // The pixels must be copied out before Reinitialize below replaces the texture's storage.
    const Image source{texture.width(), texture.height(), texture.GetPixels()};
    // Steps come from the rounded sizes, not from the factor, so the footprints cover the source
    // exactly: 5 pixels scaled by 0.5 become 2, with a step of 2.5.
    const float stepX = static_cast<float>(source.width) / static_cast<float>(newWidth);
    const float stepY = static_cast<float>(source.height) / static_cast<float>(newHeight);
    std::vector<Color> scaled(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight));
    for (int y = 0; y < newHeight; ++y) {
        for (int x = 0; x < newWidth; ++x) {
            Color& out = scaled[static_cast<size_t>(y) * static_cast<size_t>(newWidth) + static_cast<size_t>(x)];
            // Sampling at the centre of the destination pixel keeps the picture from shifting by a
            // fraction of a pixel.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(newWidth);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(newHeight);
            if (filter == Engine::FilterMode::Point) {
                out = source.At(static_cast<int>(u * static_cast<float>(source.width)),
                                static_cast<int>(v * static_cast<float>(source.height)));
            } else if (stepX > 1.0f || stepY > 1.0f) {
                // Chosen as soon as one axis shrinks, because bilinear sampling would skip source
                // pixels there. An axis that grows at the same time simply has a footprint
                // narrower than one pixel.
                out = AreaAverage(source, static_cast<float>(x) * stepX, static_cast<float>(y) * stepY,
                                  static_cast<float>(x + 1) * stepX, static_cast<float>(y + 1) * stepY);
            } else {
                out = Bilinear(source, u, v);
            }
        }
    }
    // Storage must have the new size before SetPixels; format and mip chain setting carry over.
    texture.Reinitialize(newWidth, newHeight, texture.format(), texture.mipChain());
    texture.SetPixels(scaled);
    texture.Apply(updateMipmaps);
}

namespace {

// Byte length of the first `count` UTF-8 code points, or npos when the text has no more than that.
size_t PrefixOfCodePoints(std::string_view text, int count) {
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes have the form 10xxxxxx, so only bytes that start a code point
        // are counted.
        if ((byte & 0xC0) != 0x80) {
            // The cut falls where the next code point starts, so no character is split. In "héllo"
            // with count 2, é takes bytes 1 and 2, and the result is 3.
            if (seen == count) {
                return i;
            }
            ++seen;
        }
    }
    return std::string_view::npos;
}

} // namespace

void Util::CopyToClipboard(std::string_view text) {
    Engine::Clipboard::SetText(text);
}

std::optional<std::string> Util::Truncate(const std::optional<std::string>& text, int maxLength) {
    if (!text || text->empty()) {
        return text;
    }
    // A negative limit counts as 0, which turns non-empty text into the suffix alone.
    const size_t cut = PrefixOfCodePoints(*text, std::max(maxLength, 0));
    if (cut == std::string_view::npos) {
        return text;
    }
    // The suffix comes on top of the limit, so the result can be three characters longer than
    // maxLength.
    return text->substr(0, cut) + TruncationSuffix;
}

std::shared_ptr<Engine::Sprite> Util::CreateSprite(std::shared_ptr<Texture2D> texture) {
    if (!texture) {
        throw Engine::NullReferenceException("CreateSprite needs a texture.");
    }
    // Computed before the call because the texture pointer is moved away in it.
    const Engine::Rect rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Engine::Sprite::Create(std::move(texture), rect, Engine::Vector2::zero);
}

std::shared_ptr<Texture2D> Util::CropToAspect(std::shared_ptr<Texture2D> texture, const AspectRatio& ratio) {
    return CropToAspect(std::move(texture), ratio.ToFloat());
}

std::shared_ptr<Texture2D> Util::CropToAspect(std::shared_ptr<Texture2D> texture, float ratio) {
    if (!texture) {
        throw Engine::NullReferenceException("CropToAspect needs a texture.");
    }
    const int w = texture->width();
    const int h = texture->height();
    const float current = static_cast<float>(w) / static_cast<float>(h);
    int x = 0;
    int y = 0;
    int width = w;
    int height = h;
    // A target narrower than the picture cuts the sides: 1920x1080 to 4:3 keeps a width of 1440
    // starting at x = 240. A wider target cuts top and bottom instead. With an odd remainder the
    // integer division leaves the extra pixel on the far side.
    if (ratio < current) {
        width = Engine::Mathf::RoundToInt(static_cast<float>(h) * ratio);
        x = (w - width) / 2;
    } else if (ratio > current) {
        height = Engine::Mathf::RoundToInt(static_cast<float>(w) / ratio);
        y = (h - height) / 2;
    } else {
        // The caller gets the same shared object here, so later edits to the result also change
        // the source.
        return texture;
    }
    auto cropped = std::make_shared<Texture2D>(width, height);
    std::vector<Engine::Color> block(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            block[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)] =
                texture->GetPixel(x + column, y + row);
        }
    }
    cropped->SetPixels(block);
    cropped->Apply();
    return cropped;
}

void Util::ResetLocal(Engine::Transform& transform) {
    ResetLocal(transform, Vector3::zero);
}

// Rotation and scale are always reset; only the position is the caller's choice.
void Util::ResetLocal(Engine::Transform& transform, Vector3 position) {
    transform.SetLocalPosition(position);
    transform.SetLocalEulerAngles(Vector3::zero);
    transform.SetLocalScale(Vector3::one);
}

void Util::ActivateRandomChild(Engine::Transform& transform) {
    if (transform.childCount() == 0) {
        return;
    }
    // Relies on the upper bound being exclusive: three children give 0, 1 or 2.
    const auto pick = static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(transform.childCount())));
    for (size_t i = 0; i < transform.childCount(); ++i) {
        transform.GetChild(i).gameObject().SetActive(i == pick);
    }
}

Engine::GameObject& Util::GetRandomChild(Engine::Transform& transform) {
    const int index = Engine::Random::Range(0, static_cast<int>(transform.childCount()));
    return transform.GetChild(static_cast<size_t>(index)).gameObject();
}

// Reads the whole position and writes it back so that the other two axes keep their values.
// Returns the transform for chaining.
Engine::Transform& Util::SetLocalX(Engine::Transform& transform, float value) {
    Vector3 position = transform.localPosition();
    position.x = value;
    transform.SetLocalPosition(position);
    return transform;
}

Engine::Transform& Util::SetLocalY(Engine::Transform& transform, float value) {
    Vector3 position = transform.localPosition();
    position.y = value;
    transform.SetLocalPosition(position);
    return transform;
}

Engine::Transform& Util::SetLocalZ(Engine::Transform& transform, float value) {
    Vector3 position = transform.localPosition();
    position.z = value;
    transform.SetLocalPosition(position);
    return transform;
}

} // namespace Ostran::Core
