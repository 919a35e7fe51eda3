#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

class RenderTexture;
class Texture2D;

// Direct drawing helpers on the current render device.
class Graphics {
public:
    // Reads a rectangle of RenderTexture::active() (the back buffer when null) as RGBA, rows bottom-up.
    // Empty without a device. Throws ArgumentOutOfRangeException when the rectangle leaves the target.
    [[nodiscard]] static std::vector<uint8_t> ReadPixels(int x, int y, int width, int height);
    [[nodiscard]] static std::vector<float> ReadPixelsFloat(int x, int y, int width, int height);

    // Texture2D.ReadPixels: copies the rectangle of the active target into `destination` at
    // (destX, destY); pixels falling outside the texture are dropped. The texture is not applied.
    // Throws like ReadPixels for a rectangle outside the target.
    static void ReadPixels(Texture2D& destination, int x, int y, int width, int height, int destX, int destY);

    // Copies a target's colour into another, scaling with bilinear filtering; null means the back buffer.
    static void Blit(RenderTexture* source, RenderTexture* destination);

    // Clears the active target (whole target).
    static void Clear(bool color, bool depth, const float rgba[4]);

    // Width and height of the active target (the back buffer when none), 0 without a device.
    [[nodiscard]] static int activeWidth();
    [[nodiscard]] static int activeHeight();
};

} // namespace Engine
