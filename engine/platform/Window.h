#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/FullScreenMode.h"
#include "engine/platform/Resolution.h"

union SDL_Event;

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
    // Receives every raw SDL event before it is translated (input devices listen here).
    using RawEventListener = std::function<void(const SDL_Event&)>;

    // Opens the window and its GL context. Throws InvalidOperationException naming the SDL error when
    // the video driver or a GL 3.3 core context is not available, or when a window already exists.
    [[nodiscard]] static std::unique_ptr<Window> Create(const WindowOptions& options = {});
    // The open window, or null.
    [[nodiscard]] static Window* current();

    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains pending events: raw listeners see each one, then the handler gets the translated ones.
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

    // Returns an id for RemoveRawEventListener. Listeners may not add or remove listeners while called.
    int AddRawEventListener(RawEventListener listener);
    void RemoveRawEventListener(int id);

protected:
    Window();
    void DispatchRaw(const SDL_Event& event) const;

private:
    struct Listener {
        int id;
        RawEventListener callback;
    };
    std::vector<Listener> rawListeners;
    int nextListenerId = 1;
};

} // namespace Engine
