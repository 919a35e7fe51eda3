/*
 * Builds the requested backend and tracks the current device, which registers itself on
 * construction, not in Boot.
 */
#include "engine/render/RenderDevice.h"

#include "engine/render/gl/GlDevice.h"
#include "engine/render/null/NullDevice.h"

namespace Engine {

namespace {
RenderDevice* currentDevice = nullptr;
uint64_t lastGeneration = 0;
} // namespace

std::unique_ptr<RenderDevice> RenderDevice::Boot(RenderBackend backend) {
    if (backend == RenderBackend::OpenGL) {
        return detail::CreateGlDevice();
    }
    return detail::CreateNullDevice();
}

RenderDevice* RenderDevice::current() {
    return currentDevice;
}

RenderDevice::RenderDevice() : deviceGeneration(++lastGeneration) {
    currentDevice = this;
}

RenderDevice::~RenderDevice() {
    // If a newer device has already registered, destroying the older one must leave that
    // registration alone.
    if (currentDevice == this) {
        currentDevice = nullptr;
    }
}

} // namespace Engine
