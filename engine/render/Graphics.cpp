/*
 * Reads back, copies and clears pixels of render targets on the current device, with a null render
 * texture standing for target 0, the back buffer. The reads share one template that checks the
 * rectangle against the active size and binds the active target first, since earlier drawing may
 * have left another one bound. Without a device, reads come back empty and Blit and Clear do
 * nothing.
 */
#include "engine/render/Graphics.h"

#include <algorithm>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/image/Texture2D.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"

namespace Engine {

namespace {

// T has to match type, because the device writes straight into the vector's memory. The result
// holds four values per pixel, so a 4x2 rectangle gives 32. An empty rectangle throws just like
// one that leaves the target.
template <class T>
std::vector<T> Read(int x, int y, int width, int height, GpuPixelType type) {
    RenderDevice* device = RenderDevice::current();
    if (device == nullptr) {
        return {};
    }
    const int w = Graphics::activeWidth();
    const int h = Graphics::activeHeight();
    if (x < 0 || y < 0 || width < 1 || height < 1 || x + width > w || y + height > h) {
        throw ArgumentOutOfRangeException("Graphics::ReadPixels: rectangle (" + std::to_string(x) + ", " +
                                          std::to_string(y) + ", " + std::to_string(width) + "x" +
                                          std::to_string(height) + ") is outside the " + std::to_string(w) + "x" +
                                          std::to_string(h) + " target");
    }
    RenderTexture* active = RenderTexture::active();
    device->BindRenderTarget(active != nullptr ? active->GpuTarget() : 0);
    // The cast comes first so that the whole product is computed in size_t.
    std::vector<T> pixels(static_cast<size_t>(width) * height * 4);
    device->ReadPixels(x, y, width, height, type, pixels.data());
    return pixels;
}

uint32_t TargetOf(RenderTexture* texture) {
    return texture != nullptr ? texture->GpuTarget() : 0;
}

} // namespace

std::vector<uint8_t> Graphics::ReadPixels(int x, int y, int width, int height) {
    return Read<uint8_t>(x, y, width, height, GpuPixelType::UInt8);
}

std::vector<float> Graphics::ReadPixelsFloat(int x, int y, int width, int height) {
    return Read<float>(x, y, width, height, GpuPixelType::Float);
}

// Works on a full copy of the texture's pixels and writes it back at the end, so those outside the
// rectangle keep their values.
void Graphics::ReadPixels(Texture2D& destination, int x, int y, int width, int height, int destX, int destY) {
    const std::vector<float> source = ReadPixelsFloat(x, y, width, height);
    // Only a missing device gives an empty result, as a rectangle without area has already thrown.
    if (source.empty()) {
        return;
    }
    // Any format other than the two float ones is clamped to 0..1 below; those two keep values
    // beyond that range.
    const bool eightBit =
        destination.format() != TextureFormat::RGBAHalf && destination.format() != TextureFormat::RGBAFloat;
    std::vector<Color> pixels = destination.GetPixels();
    for (int row = 0; row < height; ++row) {
        const int ty = destY + row;
        for (int col = 0; col < width; ++col) {
            const int tx = destX + col;
            if (tx < 0 || ty < 0 || tx >= destination.width() || ty >= destination.height()) {
                continue;
            }
            // Source rows are width pixels long with four floats each: row 1, column 2 of an 8
            // wide read starts at (8 + 2) * 4 = 40. The write below steps by the destination's own
            // width.
            const float* s = &source[(static_cast<size_t>(row) * width + col) * 4];
            Color p{s[0], s[1], s[2], s[3]};
            if (eightBit) {
                p = {std::clamp(p.r, 0.0f, 1.0f), std::clamp(p.g, 0.0f, 1.0f), std::clamp(p.b, 0.0f, 1.0f),
                     std::clamp(p.a, 0.0f, 1.0f)};
            }
            pixels[static_cast<size_t>(ty) * destination.width() + tx] = p;
        }
    }
    destination.SetPixels(pixels);
}

void Graphics::Blit(RenderTexture* source, RenderTexture* destination) {
    if (RenderDevice* device = RenderDevice::current()) {
        device->Blit(TargetOf(source), TargetOf(destination));
    }
}

// Leaves the active target bound with the viewport covering it. rgba must point to four floats.
void Graphics::Clear(bool color, bool depth, const float rgba[4]) {
    if (RenderDevice* device = RenderDevice::current()) {
        device->BindRenderTarget(TargetOf(RenderTexture::active()));
        device->SetViewport(0, 0, activeWidth(), activeHeight());
        device->Clear(color, depth, rgba);
    }
}

// An active texture answers by itself, so its size is available even without a device.
int Graphics::activeWidth() {
    if (RenderTexture* active = RenderTexture::active()) {
        return active->width();
    }
    const RenderDevice* device = RenderDevice::current();
    return device != nullptr ? device->backBufferWidth() : 0;
}

int Graphics::activeHeight() {
    if (RenderTexture* active = RenderTexture::active()) {
        return active->height();
    }
    const RenderDevice* device = RenderDevice::current();
    return device != nullptr ? device->backBufferHeight() : 0;
}

} // namespace Engine
