/*
 * Opens real but hidden windows and checks what Window reports through its getters, its event
 * handler and its input listeners. The tests push hand-made SDL events into SDL's queue, and
 * PollEvents then translates them and passes them on. Since one window may exist at a time, each
 * test owns its window through a unique_ptr and lets it go before the next test opens another.
 */
#include <algorithm>
#include <variant>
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
    // A second window is refused while the first lives; after the reset below, current() is null
    // again.
    EXPECT_THROW((void)HiddenWindow(), InvalidOperationException);
    window.reset();
    EXPECT_EQ(Window::current(), nullptr);
}

TEST(Window, PollTranslatesEventsAndFeedsInputListeners) {
    auto window = HiddenWindow(96, 48);
    std::vector<InputEvent> heard;
    // The listener stays registered as long as the token does, so the token is kept in a variable.
    HookToken token = window->AddInputListener([&](const InputEvent& e) { heard.push_back(e); });
    std::vector<WindowEventType> seen;
    auto handler = [&](const WindowEvent& e) { seen.push_back(e.type); };

    // The event's state field stays zero, which is SDL_RELEASED, so the down flag expected below
    // has to come from the event type.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_SPACE;
    key.key.repeat = 1;
    SDL_PushEvent(&key);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 8;
    motion.motion.xrel = 3;
    motion.motion.yrel = 2;
    SDL_PushEvent(&motion);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // The integer wheel field stays zero, so the expected -1 can come from preciseY alone, negated
    // for the flipped direction.
    wheel.wheel.preciseY = 1.0f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&wheel);
    EXPECT_TRUE(window->PollEvents(handler));

    // The window itself may cause focus events at any point among ours, so they are dropped before
    // counting and indexing.
    std::vector<InputEvent> ours;
    for (const InputEvent& e : heard) {
        if (!std::holds_alternative<FocusEvent>(e)) {
            ours.push_back(e);
        }
    }
    ASSERT_EQ(ours.size(), 3u);
    const auto& down = std::get<KeyEvent>(ours[0]);
    EXPECT_EQ(down.usage, 44); // the HID usage of the space bar
    EXPECT_TRUE(down.down);
    EXPECT_TRUE(down.repeat);
    // Pointer positions come from the bottom-left corner, y up.
    const auto& moved = std::get<MouseMoveEvent>(ours[1]);
    EXPECT_FLOAT_EQ(moved.x, 10.0f);
    // SDL counts y downwards from the top: 48 - 8 = 40, and a motion of 2 down becomes -2.
    EXPECT_FLOAT_EQ(moved.y, 40.0f);
    EXPECT_FLOAT_EQ(moved.deltaX, 3.0f);
    EXPECT_FLOAT_EQ(moved.deltaY, -2.0f);
    EXPECT_FLOAT_EQ(std::get<MouseWheelEvent>(ours[2]).y, -1.0f);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // PollEvents returns false once a quit was requested, and the handler is told as well.
    EXPECT_FALSE(window->PollEvents(handler));
    EXPECT_TRUE(window->quitRequested());
    EXPECT_NE(std::find(seen.begin(), seen.end(), WindowEventType::QuitRequested), seen.end());

    token.Reset();
    EXPECT_FALSE(token.IsRegistered());
    heard.clear();
    // The same key press that was heard before must now reach nobody.
    SDL_PushEvent(&key);
    window->PollEvents();
    EXPECT_TRUE(heard.empty());
}

// Destroying the window ends the registration, and the token notices without touching the window
// that is gone.
TEST(Window, ListenerTokensOutliveTheWindow) {
    auto window = HiddenWindow();
    HookToken token = window->AddInputListener([](const InputEvent&) {});
    EXPECT_TRUE(token.IsRegistered());
    window.reset();
    EXPECT_FALSE(token.IsRegistered());
    token.Reset(); // harmless once the window is gone
}

TEST(Window, CursorCallsAreSafeWithoutACursorDisplay) {
    auto window = HiddenWindow();
    const std::vector<Color32> pixels(4 * 4, Color32(255, 0, 0, 255));
    // The offscreen driver may refuse custom cursors; either way nothing breaks.
    (void)window->SetCursorImage(pixels, 4, 4, 1, 1);
    // The array holds 16 pixels, while 3 x 4 asks for 12.
    EXPECT_FALSE(window->SetCursorImage(pixels, 3, 4, 0, 0)); // size does not match the pixels
    window->UseSystemCursor();
    window->SetCursorVisible(false);
    window->SetCursorVisible(true);
    window->SetCursorLockMode(CursorLockMode::Confined);
    window->SetCursorLockMode(CursorLockMode::None);
    window->WarpMouse(10.0f, 10.0f);
}

TEST(Window, ResizeIsReported) {
    auto window = HiddenWindow();
    window->SetSize(120, 80);
    int width = 0;
    // The new size has to arrive in the event and in the window's own getter.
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
