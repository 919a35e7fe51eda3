#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/platform/Window.h"

namespace Engine {
namespace {

std::unique_ptr<Window> HiddenWindow(int width = 96, int height = 48) {
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.vsync = false;
    return Window::Create(options);
}

TEST(Window, OpensHiddenWithTheRequestedBackBuffer) {
    auto window = HiddenWindow(96, 48);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Window::current(), window.get());
    EXPECT_EQ(window->width(), 96);
    EXPECT_EQ(window->height(), 48);
    EXPECT_FALSE(window->resolutions().empty());
    EXPECT_GT(window->currentResolution().width, 0);
    EXPECT_THROW((void)HiddenWindow(), InvalidOperationException);
    window.reset();
    EXPECT_EQ(Window::current(), nullptr);
}

TEST(Window, PollTranslatesEventsAndFeedsRawListeners) {
    auto window = HiddenWindow();
    std::vector<Uint32> raw;
    const int id = window->AddRawEventListener([&](const SDL_Event& e) { raw.push_back(e.type); });
    std::vector<WindowEventType> seen;
    auto handler = [&](const WindowEvent& e) { seen.push_back(e.type); };

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    SDL_PushEvent(&key);
    EXPECT_TRUE(window->PollEvents(handler));
    EXPECT_NE(std::find(raw.begin(), raw.end(), SDL_KEYDOWN), raw.end());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->PollEvents(handler));
    EXPECT_TRUE(window->quitRequested());
    EXPECT_NE(std::find(seen.begin(), seen.end(), WindowEventType::QuitRequested), seen.end());

    window->RemoveRawEventListener(id);
    raw.clear();
    SDL_PushEvent(&key);
    window->PollEvents();
    EXPECT_TRUE(raw.empty());
}

TEST(Window, ResizeIsReported) {
    auto window = HiddenWindow();
    window->SetSize(120, 80);
    int width = 0;
    window->PollEvents([&](const WindowEvent& e) {
        if (e.type == WindowEventType::Resized) {
            width = e.width;
        }
    });
    EXPECT_EQ(window->width(), 120);
    EXPECT_EQ(width, 120);
}

} // namespace
} // namespace Engine
