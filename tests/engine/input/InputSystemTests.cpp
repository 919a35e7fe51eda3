/*
 * Tests the input system around the actions: how window events get to the devices, when queued
 * input is used up, and what settings and nested updates are refused. One test swaps the fixture's
 * windowless setup for a real hidden window and pushes SDL events through it. The others use
 * virtual input, and the last one feeds the fuzz corpus to the asset reader.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/io/File.h"
#include "engine/platform/Window.h"
#include "tests/engine/input/InputTestFixture.h"

namespace Engine::Tests {
namespace {

using InputSystemTest = InputTest;

// The height of 48 matters to the pointer test, which counts on it to turn the y axis over.
// Without vsync a frame does not wait for the display.
std::unique_ptr<Window> HiddenWindow() {
    WindowOptions options;
    options.width = 64;
    options.height = 48;
    options.hidden = true;
    options.vsync = false;
    return Window::Create(options);
}

TEST_F(InputSystemTest, TheWindowsEventsReachTheDevices) {
    // The fixture has already installed the input update without a window. Those hooks are dropped
    // first, so that only one set is active.
    hooks = {};
    auto window = HiddenWindow();
    hooks = InputSystem::Install(window.get());
    // Pumps the window at the start of the frame's input phase. The token is declared after the
    // window, so it is destroyed first and the hook never sees a dead window.
    HookToken poll = FrameLoop::AddHook(FramePhase::PollInput, [&] { window->PollEvents(); });

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_F2;
    // SDL copies the event into its queue, so the local may go out of scope or be reused.
    SDL_PushEvent(&key);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 5;
    motion.motion.y = 8;
    SDL_PushEvent(&motion);
    Frame();
    EXPECT_TRUE(Keyboard::current()[Key::F2].wasPressedThisFrame());
    // SDL counts y down from the top, the engine up from the bottom: 48 - 8 = 40.
    EXPECT_EQ(Mouse::current().position().value(), Vector2(5.0f, 40.0f)) << "from the bottom-left of 64x48";

    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&lost);
    Frame();
    EXPECT_TRUE(Keyboard::current()[Key::F2].wasReleasedThisFrame()) << "alt-tab releases the key";
    // These hooks were installed with the local window, so they go before it is destroyed and not
    // only in TearDown.
    hooks = {};
}

TEST_F(InputSystemTest, IdleFramesInTheBackgroundKeepTheEventsForLater) {
    InputAction key("Key", InputActionType::Button);
    key.AddBinding("<Keyboard>/k");
    key.Enable();
    Application::NotifyFocusChanged(false);
    VirtualInput::Press(Key::K);
    // RunFrame is used because it takes the focus into account; the fixture's Frame() ticks
    // directly and would run the input update.
    FrameLoop::RunFrame(); // the game idles: no input update, so no edge is used up unseen
    EXPECT_FALSE(Keyboard::current()[Key::K].isPressed());
    Application::NotifyFocusChanged(true);
    Frame();
    EXPECT_TRUE(key.WasPressedThisFrame());
    // The focus flag is global and not reset by the fixture.
    Application::Reset();
}

TEST_F(InputSystemTest, PointerMovesMergeWhileQueued) {
    // Merging must not lose distance: the single move that remains gives the delta from the
    // origin, 1000, and not the last step of 1.
    for (int i = 1; i <= 1000; ++i) {
        VirtualInput::MoveMouseTo({static_cast<float>(i), 1.0f});
    }
    Frame();
    EXPECT_EQ(Mouse::current().position().value(), Vector2(1000.0f, 1.0f));
    EXPECT_EQ(Mouse::current().delta().value(), Vector2(1000.0f, 1.0f));
}

TEST_F(InputSystemTest, UpdatingFromACallbackIsRefused) {
    InputAction a("A", InputActionType::Button);
    a.AddBinding("<Keyboard>/u");
    (void)a.performed.Add([](const InputAction::CallbackContext&) { InputSystem::Update(); });
    a.Enable();
    LogCapture capture;
    VirtualInput::Press(Key::U);
    Frame();
    // The refusal is an exception inside the callback, so it is logged like one from any handler
    // and the outer update still completes.
    EXPECT_TRUE(capture.Contains(LogType::Exception, "from inside the input update"));
    EXPECT_TRUE(a.IsPressed());
}

TEST_F(InputSystemTest, SettingsAreChecked) {
    struct Case {
        const char* what;
        InputSettings settings;
    };
    // Each case spoils one field of otherwise default settings: a press point of zero, a release
    // threshold above 1 and a negative time.
    InputSettings zeroPress;
    zeroPress.defaultPressPoint = 0.0f;
    InputSettings badRelease;
    badRelease.buttonReleaseThreshold = 1.5f;
    InputSettings negativeHold;
    negativeHold.defaultHoldTime = -1.0f;
    for (const Case& c : {Case{"press point", zeroPress}, {"release", badRelease}, {"hold", negativeHold}}) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(InputSystem::SetSettings(c.settings), ArgumentOutOfRangeException);
    }
    EXPECT_THROW(InputSystem::RegisterInteraction("", [] { return std::unique_ptr<IInputInteraction>(); }),
                 ArgumentException);
}

// The fuzz target's seeds double as a replay: each loads or fails with a FormatException, nothing else;
// the seeds named "seed..." are valid files that reach every part of the reader.
TEST_F(InputSystemTest, FuzzSeedsLoadCleanly) {
    const std::filesystem::path folder = std::filesystem::path(KAVI7_SOURCE_DIR) / "fuzz/corpus/InputActionAssetFuzz";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        ++files;
        // Only files with this prefix have to load. The others may load or fail, but an exception
        // that is not a FormatException escapes the handler and fails the test.
        const bool valid = entry.path().filename().string().starts_with("seed");
        try {
            const auto asset = InputActionAsset::FromJson(File::ReadAllText(entry.path().string()), "seed");
            asset->Enable();
        } catch (const FormatException& error) {
            EXPECT_FALSE(valid) << error.what();
        }
    }
    // An empty folder would skip the loop and pass without testing anything.
    EXPECT_GT(files, 0);
}

} // namespace
} // namespace Engine::Tests
