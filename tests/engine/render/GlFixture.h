#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/Window.h"
#include "engine/render/RenderDevice.h"

namespace Engine {

// A hidden window with a real GL 3.3 core context and the GL device. A machine that cannot give one
// fails the test: rendering is checked for real, never skipped.
class GlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.width = 64;
        options.height = 64;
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
