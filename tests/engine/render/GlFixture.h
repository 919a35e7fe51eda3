#pragma once

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "engine/platform/Window.h"
#include "engine/render/RenderDevice.h"

namespace Engine {

// A hidden window with a real GL 3.3 core context and the GL device. A machine that cannot give one
// fails the test: rendering is checked for real, never skipped.
class GlFixture : public ::testing::Test {
protected:
    void SetUp() override { Open(64, 64); }
    // Offscreen windows cannot grow their back buffer, so a test that needs a bigger one reopens.
    void Open(int width, int height) {
        // Mesa's softpipe, not llvmpipe: under AddressSanitizer's slow unwinder, llvmpipe's JIT
        // registering its unwind tables can deadlock or crash the leak checker at exit. An explicit
        // GALLIUM_DRIVER in the environment still wins.
        setenv("GALLIUM_DRIVER", "softpipe", 0);
        device.reset();
        window.reset();
        WindowOptions options;
        options.width = width;
        options.height = height;
        options.hidden = true;
        options.vsync = false;
        ASSERT_NO_THROW(window = Window::Create(options)) << "no GL 3.3 core context on this machine";
        ASSERT_NO_THROW(device = RenderDevice::Boot(RenderBackend::OpenGL));
    }
    void TearDown() override {
        device.reset();
        window.reset();
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<RenderDevice> device;
};

} // namespace Engine
