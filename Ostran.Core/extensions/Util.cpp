#include "Ostran.Core/extensions/Util.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/math/Mathf.h"

namespace Ostran::Core {

using Engine::Color;

namespace {

struct Image {
    int width;
    int height;
    std::vector<Color> pixels;

    [[nodiscard]] Color At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

Color Bilinear(const Image& image, float u, float v) {
    const float x = u * static_cast<float>(image.width) - 0.5f;
    const float y = v * static_cast<float>(image.height) - 0.5f;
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
        const float wy = std::min(y1, static_cast<float>(y + 1)) - std::max(y0, static_cast<float>(y));
        for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
            const float wx = std::min(x1, static_cast<float>(x + 1)) - std::max(x0, static_cast<float>(x));
            sum = sum + image.At(x, y) * (wx * wy);
            total += wx * wy;
        }
    }
    return total > 0.0f ? sum / total : image.At(static_cast<int>(x0), static_cast<int>(y0));
}

} // namespace

void Util::ScaleTexture(Engine::Texture2D& texture, float factor, Engine::FilterMode filter, bool updateMipmaps) {
    const int newWidth = Engine::Mathf::RoundToInt(static_cast<float>(texture.width()) * factor);
    const int newHeight = Engine::Mathf::RoundToInt(static_cast<float>(texture.height()) * factor);
    if (newWidth < 1 || newHeight < 1 || newWidth > Engine::Texture2D::MaxSize ||
        newHeight > Engine::Texture2D::MaxSize) {
        throw Engine::ArgumentOutOfRangeException("Scaling a " + std::to_string(texture.width()) + "x" +
                                                  std::to_string(texture.height()) + " texture by " +
                                                  std::to_string(factor) + " leaves no valid size.");
    }
    texture.SetFilterMode(filter);
    const Image source{texture.width(), texture.height(), texture.GetPixels()};
    const float stepX = static_cast<float>(source.width) / static_cast<float>(newWidth);
    const float stepY = static_cast<float>(source.height) / static_cast<float>(newHeight);
    std::vector<Color> scaled(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight));
    for (int y = 0; y < newHeight; ++y) {
        for (int x = 0; x < newWidth; ++x) {
            Color& out = scaled[static_cast<size_t>(y) * static_cast<size_t>(newWidth) + static_cast<size_t>(x)];
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(newWidth);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(newHeight);
            if (filter == Engine::FilterMode::Point) {
                out = source.At(static_cast<int>(u * static_cast<float>(source.width)),
                                static_cast<int>(v * static_cast<float>(source.height)));
            } else if (stepX > 1.0f || stepY > 1.0f) {
                out = AreaAverage(source, static_cast<float>(x) * stepX, static_cast<float>(y) * stepY,
                                  static_cast<float>(x + 1) * stepX, static_cast<float>(y + 1) * stepY);
            } else {
                out = Bilinear(source, u, v);
            }
        }
    }
    texture.Reinitialize(newWidth, newHeight, texture.format(), texture.mipChain());
    texture.SetPixels(scaled);
    texture.Apply(updateMipmaps);
}

} // namespace Ostran::Core
