#include "engine/render/Graphics.h"

#include <string>

#include "engine/core/Exceptions.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"

namespace Engine {

namespace {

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

void Graphics::Blit(RenderTexture* source, RenderTexture* destination) {
    if (RenderDevice* device = RenderDevice::current()) {
        device->Blit(TargetOf(source), TargetOf(destination));
    }
}

void Graphics::Clear(bool color, bool depth, const float rgba[4]) {
    if (RenderDevice* device = RenderDevice::current()) {
        device->BindRenderTarget(TargetOf(RenderTexture::active()));
        device->SetViewport(0, 0, activeWidth(), activeHeight());
        device->Clear(color, depth, rgba);
    }
}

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
