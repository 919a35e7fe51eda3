#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/HookList.h"
#include "engine/core/HookToken.h"
#include "engine/math/Color32.h"
#include "engine/platform/CursorLockMode.h"
#include "engine/platform/FullScreenMode.h"
#include "engine/platform/InputEvent.h"
#include "engine/platform/Resolution.h"

namespace Engine {

struct WindowOptions {
    std::string title = "Kavi7";
    int width = 1280;
    int height = 720;
    // A hidden window still has a full GL context and back buffer: headless runs and tests use it.
    bool hidden = false;
    // Uses SDL's offscreen video driver (no display server needed). Also chosen automatically when
    // neither DISPLAY nor WAYLAND_DISPLAY is set and SDL_VIDEODRIVER names no driver.
    bool offscreen = false;
    bool vsync = true;
    bool resizable = true;
    FullScreenMode fullScreenMode = FullScreenMode::Windowed;
};

enum class WindowEventType { QuitRequested, FocusGained, FocusLost, Resized };

struct WindowEvent {
    WindowEventType type = WindowEventType::QuitRequested;
    int width = 0; // new drawable size, for Resized
    int height = 0;
};

// The game window and its OpenGL 3.3 core context, current on the thread that created it (the main
// thread). At most one window exists at a time; Window::current() is that window.
class Window {
public:
    using EventHandler = std::function<void(const WindowEvent&)>;
    // Receives the player's keys, mouse, text and focus changes (the input system listens here).
    using InputListener = std::function<void(const InputEvent&)>;

    // Opens the window and its GL context. Throws InvalidOperationException naming the SDL error when
    // the video driver or a GL 3.3 core context is not available, or when a window already exists.
    [[nodiscard]] static std::unique_ptr<Window> Create(const WindowOptions& options = {});
    // The open window, or null.
    [[nodiscard]] static Window* current();

    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains pending events in the order they happened: input listeners get the input events, the
    // handler the window events (a focus change goes to both).
    // Returns false once a quit was requested (this call or an earlier one).
    virtual bool PollEvents(const EventHandler& handler = {}) = 0;
    // Presents the back buffer.
    virtual void Swap() = 0;

    // Drawable size in pixels (the back buffer).
    [[nodiscard]] virtual int width() const = 0;
    [[nodiscard]] virtual int height() const = 0;
    // SDL's offscreen driver keeps the back buffer it was created with: headless runs open the window at
    // the size they need.
    virtual void SetSize(int width, int height) = 0;

    [[nodiscard]] virtual FullScreenMode fullScreenMode() const = 0;
    virtual void SetFullScreenMode(FullScreenMode mode) = 0;
    // Exclusive mode switches the display to this resolution; other modes resize the window.
    virtual void SetResolution(int width, int height, FullScreenMode mode, int refreshRate = 0) = 0;

    [[nodiscard]] virtual bool vsync() const = 0;
    // Returns false when the driver refused the swap interval (the setting stays unchanged).
    virtual bool SetVSync(bool on) = 0;

    [[nodiscard]] virtual bool quitRequested() const = 0;
    [[nodiscard]] virtual bool focused() const = 0;

    // Modes of the window's display, largest first, without duplicates.
    [[nodiscard]] virtual std::vector<Resolution> resolutions() const = 0;
    // The display's current mode (desktop mode unless exclusive full screen changed it).
    [[nodiscard]] virtual Resolution currentResolution() const = 0;

    // Moves the pointer to (x, y) in the input events' coordinates (drawable pixels from the bottom-left).
    virtual void WarpMouse(float x, float y) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual void SetCursorLockMode(CursorLockMode mode) = 0;
    // Shows `pixels` (width × height, rows from the bottom up) as the cursor, with the click point at the
    // hotspot (pixels from the top-left, as cursor images are drawn). Returns false, keeping the
    // current cursor, when the display cannot show custom cursors or the size is not positive.
    virtual bool SetCursorImage(std::span<const Color32> pixels, int width, int height, int hotspotX, int hotspotY) = 0;
    // Back to the desktop's arrow.
    virtual void UseSystemCursor() = 0;

    // Listeners run in the order they were added. One added while events are dispatched first hears the
    // next event; one removed hears none after that.
    HookToken AddInputListener(InputListener listener);

protected:
    Window();
    void DispatchInput(const InputEvent& event) const;

private:
    mutable HookList<InputListener> inputListeners;
};

} // namespace Engine
