/*
 * Checks that the reported size, refresh rate and full-screen state follow the last requested
 * mode, first on the null device and then on a real window.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderDevice.h"
#include "engine/render/Screen.h"
#include "tests/engine/render/GlFixture.h"

namespace Engine {
namespace {

TEST(Screen, FollowsTheNullDeviceWithoutAWindow) {
    // Stays in scope to the end of the test, as the screen calls below rely on a booted device.
    auto device = RenderDevice::Boot(RenderBackend::Null);
    Screen::SetResolution(800, 600, FullScreenMode::FullScreenWindow);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    EXPECT_EQ(Screen::currentResolution().width, 800);
    EXPECT_GT(Screen::currentResolution().refreshRate.value(), 0.0);
    EXPECT_TRUE(Screen::fullScreen());
    Screen::SetFullScreenMode(FullScreenMode::Windowed);
    EXPECT_FALSE(Screen::fullScreen());
}

using ScreenGl = GlFixture;

TEST_F(ScreenGl, WindowedResolutionResizesTheWindow) {
    Screen::SetResolution(100, 50, FullScreenMode::Windowed);
    // A resize reaches the window through events, so they are polled before the size is read.
    window->PollEvents();
    EXPECT_EQ(Screen::width(), 100);
    EXPECT_EQ(Screen::height(), 50);
    EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::Windowed);
    EXPECT_FALSE(Screen::resolutions().empty());
}

} // namespace
} // namespace Engine
