/*
 * Implements Window on SDL 2, from starting the video subsystem to creating the window with its
 * OpenGL context and translating events. PollEvents passes each SDL event first to TranslateInput,
 * which feeds the input listeners, and then to Translate, which updates the quit and focus flags
 * and calls the window handler. SDL measures window and mouse positions in points from the
 * top-left, while the engine uses drawable pixels from the bottom-left, so PixelsPerPoint and a
 * vertical flip link the two in both directions. Failures while opening throw; later refusals
 * leave the old setting in place.
 */
#include "engine/platform/sdl/SdlWindow.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <SDL.h>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"

namespace Engine::detail {

namespace {

// An SDL_VIDEODRIVER that is set wins over the display check. A variable that is set but empty
// counts as unset.
bool NoDisplayServer() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && *driver != '\0') {
        return false;
    }
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x == nullptr || *x == '\0') && (wayland == nullptr || *wayland == '\0');
}

[[noreturn]] void ThrowSdl(const std::string& what);

// SDL's video subsystem and GL library stay loaded once started (SDL unloads the GL driver with the
// last GL window otherwise). Reopening a window is then cheap, and the few allocations Mesa keeps until
// exit are reported from the driver's module, not from an unmapped one.
void EnsureVideo(bool offscreen) {
    // Becomes true only after both steps succeed, so a failed start is tried again by the next
    // window. Once it is true, the offscreen argument has no effect: the driver of the first
    // window stays.
    static bool started = false;
    if (started) {
        return;
    }
    // The hint has to be in place before the subsystem starts, because that is when SDL picks its
    // driver.
    if (offscreen || NoDisplayServer()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ThrowSdl("SDL video init");
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        ThrowSdl("loading the OpenGL library");
    }
    started = true;
}

[[noreturn]] void ThrowSdl(const std::string& what) {
    throw InvalidOperationException("Window: " + what + " failed: " + SDL_GetError() +
                                    " (headless runs need SDL_VIDEODRIVER=offscreen and Mesa's EGL)");
}

// SDL 2 reports a mode's refresh rate in whole hertz only (0 when unknown), so it is kept as that many
// hertz over 1; a backend that knows the exact rate (60000/1001) fills both parts.
RefreshRate RefreshRateOf(const SDL_DisplayMode& mode) {
    // Clamped before the cast, as a negative rate would wrap to a huge unsigned number: -1 would
    // become 4294967295.
    return {static_cast<std::uint32_t>(std::max(mode.refresh_rate, 0)), 1};
}

Uint32 WindowFlags(const WindowOptions& options) {
    // With high-DPI allowed, the drawable can have more pixels than the window has points, so the
    // two sizes must not be mixed.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    switch (options.fullScreenMode) {
    case FullScreenMode::ExclusiveFullScreen:
        flags |= SDL_WINDOW_FULLSCREEN;
        break;
    case FullScreenMode::FullScreenWindow:
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        break;
    case FullScreenMode::MaximizedWindow:
        flags |= SDL_WINDOW_MAXIMIZED;
        break;
    case FullScreenMode::Windowed:
        break;
    }
    return flags;
}

class SdlWindow final : public Window {
public:
    explicit SdlWindow(const WindowOptions& options) : mode(options.fullScreenMode) {
        EnsureVideo(options.offscreen);
        // SDL reads these attributes when it creates the window and the context, so they must be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        // Sizes below 1 are raised to 1, so a zero or negative option still asks for a valid
        // window.
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, options.width), std::max(1, options.height), WindowFlags(options));
        if (window == nullptr) {
            ThrowSdl("SDL_CreateWindow");
        }
        context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            // The destructor does not run when the constructor throws, so the window has to be
            // destroyed here.
            SDL_DestroyWindow(window);
            ThrowSdl("creating an OpenGL 3.3 core context");
        }
        // Needs a current context, which SDL_GL_CreateContext has just provided. A refusal is only
        // logged: the window still opens, with vsyncOn left false.
        SetVSync(options.vsync);
        // A starting assumption that holds until the first focus event replaces it.
        focusedNow = !options.hidden;
    }

    ~SdlWindow() override {
        if (cursor != nullptr) {
            // The default cursor is put back first, so the one being freed is no longer in use.
            SDL_SetCursor(SDL_GetDefaultCursor());
            SDL_FreeCursor(cursor);
        }
        // Relative mode belongs to SDL as a whole, not to this window, and would otherwise outlive
        // it.
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
    }

    bool PollEvents(const EventHandler& handler) override {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            TranslateInput(event);
            Translate(event, handler);
        }
        // Nothing resets quit, so after one request each later call returns false too.
        return !quit;
    }

    void Swap() override { SDL_GL_SwapWindow(window); }

    [[nodiscard]] int width() const override { return DrawableSize().first; }
    [[nodiscard]] int height() const override { return DrawableSize().second; }

    void SetSize(int w, int h) override { SDL_SetWindowSize(window, std::max(1, w), std::max(1, h)); }

    [[nodiscard]] FullScreenMode fullScreenMode() const override { return mode; }

    void SetFullScreenMode(FullScreenMode newMode) override {
        // Windowed and MaximizedWindow both keep flag 0, which takes the window out of full screen
        // before it is maximised or restored below.
        Uint32 flag = 0;
        if (newMode == FullScreenMode::ExclusiveFullScreen) {
            flag = SDL_WINDOW_FULLSCREEN;
        } else if (newMode == FullScreenMode::FullScreenWindow) {
            flag = SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        if (SDL_SetWindowFullscreen(window, flag) != 0) {
            Debug::LogWarning(std::string("Window: full-screen mode change refused: ") + SDL_GetError());
            // Returning here keeps mode at its old value, so fullScreenMode() does not report a
            // switch that was refused.
            return;
        }
        if (newMode == FullScreenMode::MaximizedWindow) {
            // Only a maximised window needs restoring; coming from full screen, clearing the flag
            // above has already brought the window back.
            SDL_MaximizeWindow(window);
        } else if (newMode == FullScreenMode::Windowed && mode == FullScreenMode::MaximizedWindow) {
            SDL_RestoreWindow(window);
        }
        mode = newMode;
    }

    void SetResolution(int w, int h, FullScreenMode newMode, int refreshRate) override {
        if (newMode == FullScreenMode::ExclusiveFullScreen) {
            // A format or refresh rate of 0 lets SDL fall back to the desktop's. The mode must be
            // set before the switch below, as SDL uses the window's display mode when it enters
            // exclusive full screen. If nothing matches, the window keeps the mode it had.
            SDL_DisplayMode wanted{0, w, h, refreshRate, nullptr};
            SDL_DisplayMode closest;
            if (SDL_GetClosestDisplayMode(DisplayIndex(), &wanted, &closest) != nullptr) {
                SDL_SetWindowDisplayMode(window, &closest);
            }
        }
        SetFullScreenMode(newMode);
        if (newMode == FullScreenMode::Windowed) {
            // Done after the mode change, so the size applies to the window once it has left full
            // screen.
            SetSize(w, h);
        }
    }

    [[nodiscard]] bool vsync() const override { return vsyncOn; }

    // An interval of 1 makes Swap wait for the vertical retrace, 0 does not. vsyncOn changes only
    // after the driver accepts.
    bool SetVSync(bool on) override {
        if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) {
            Debug::LogWarning(std::string("Window: swap interval refused: ") + SDL_GetError());
            return false;
        }
        vsyncOn = on;
        return true;
    }

    [[nodiscard]] bool quitRequested() const override { return quit; }
    [[nodiscard]] bool focused() const override { return focusedNow; }

    [[nodiscard]] std::vector<Resolution> resolutions() const override {
        std::vector<Resolution> list;
        const int display = DisplayIndex();
        // An error gives a negative count, so the loop is skipped and the fallback below supplies
        // one entry.
        const int count = SDL_GetNumDisplayModes(display);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(display, i, &m) == 0) {
                const Resolution r{m.w, m.h, RefreshRateOf(m)};
                // SDL may list one size and rate several times with different pixel formats.
                // Resolution has no format, so 1920x1080 at 60 Hz in two formats compares equal
                // and is kept once. The order stays SDL's, largest first.
                if (std::find(list.begin(), list.end(), r) == list.end()) {
                    list.push_back(r);
                }
            }
        }
        if (list.empty()) {
            list.push_back(currentResolution());
        }
        return list;
    }

    [[nodiscard]] Resolution currentResolution() const override {
        SDL_DisplayMode m;
        if (SDL_GetCurrentDisplayMode(DisplayIndex(), &m) != 0) {
            // Without a mode from SDL, the drawable size stands in, with the rate marked unknown
            // (0/1).
            return {width(), height(), RefreshRate{}};
        }
        return {m.w, m.h, RefreshRateOf(m)};
    }

    // Inverse of the mapping for mouse motion. In a drawable 1600 pixels high with 2 pixels per
    // point, y = 400 is 1200 pixels from the top, so the pointer goes to point 600. Fractions of a
    // point are cut off.
    void WarpMouse(float x, float y) override {
        const auto [scaleX, scaleY] = PixelsPerPoint();
        const float top = static_cast<float>(height()) - y;
        SDL_WarpMouseInWindow(window, static_cast<int>(x / scaleX), static_cast<int>(top / scaleY));
    }

    void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

    void SetCursorLockMode(CursorLockMode lockMode) override {
        // Both relative mode and the grab are set on each call, so nothing of the previous mode
        // lingers: going from Confined to Locked releases the grab. Only a failure to lock is
        // logged.
        if (SDL_SetRelativeMouseMode(lockMode == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE) != 0 &&
            lockMode == CursorLockMode::Locked) {
            Debug::LogWarning(std::string("Window: the cursor cannot be locked: ") + SDL_GetError());
        }
        SDL_SetWindowGrab(window, lockMode == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
    }

    bool SetCursorImage(std::span<const Color32> pixels, int w, int h, int hotspotX, int hotspotY) override {
        // The pixel count must match the size exactly, because the copy below reads w * h entries.
        if (w <= 0 || h <= 0 || pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
            return false;
        }
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface == nullptr) {
            return false;
        }
        // Our images keep rows bottom-up; SDL wants them top-down.
        for (int row = 0; row < h; ++row) {
            // Rows are stepped by pitch, since SDL may pad them beyond w * 4 bytes. With h = 3,
            // target row 0 takes source row 2 and target row 2 takes source row 0.
            auto* target = static_cast<Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(row) * surface->pitch;
            const Color32* source = pixels.data() + static_cast<ptrdiff_t>(h - 1 - row) * w;
            std::memcpy(target, source, static_cast<size_t>(w) * sizeof(Color32));
        }
        // SDL rejects a hotspot outside the image, so it is pulled to the nearest pixel: for a
        // width of 32, 40 becomes 31 and -3 becomes 0.
        SDL_Cursor* created =
            SDL_CreateColorCursor(surface, std::clamp(hotspotX, 0, w - 1), std::clamp(hotspotY, 0, h - 1));
        // Freed before the result is checked, so both outcomes release it.
        SDL_FreeSurface(surface);
        if (created == nullptr) {
            return false;
        }
        // The new cursor is shown before the old one is freed, and the old one stays untouched on
        // the failure paths above.
        SDL_SetCursor(created);
        if (cursor != nullptr) {
            SDL_FreeCursor(cursor);
        }
        cursor = created;
        return true;
    }

    void UseSystemCursor() override {
        SDL_SetCursor(SDL_GetDefaultCursor());
        if (cursor != nullptr) {
            SDL_FreeCursor(cursor);
            // Cleared so that neither the destructor nor the next SetCursorImage frees it a second
            // time.
            cursor = nullptr;
        }
    }

private:
    // A drawable 2560 pixels wide in a window of 1280 points gives 2. If either size is not
    // positive, the scale is 1, which keeps WarpMouse from dividing by zero.
    [[nodiscard]] std::pair<float, float> PixelsPerPoint() const {
        int pointsW = 0;
        int pointsH = 0;
        SDL_GetWindowSize(window, &pointsW, &pointsH);
        const auto [pixelsW, pixelsH] = DrawableSize();
        if (pointsW <= 0 || pointsH <= 0 || pixelsW <= 0 || pixelsH <= 0) {
            return {1.0f, 1.0f};
        }
        return {static_cast<float>(pixelsW) / static_cast<float>(pointsW),
                static_cast<float>(pixelsH) / static_cast<float>(pointsH)};
    }

    void TranslateInput(const SDL_Event& event) {
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL's scancodes follow the USB HID keyboard page, so the number serves as the usage
            // id without a lookup table.
            DispatchInput(KeyEvent{static_cast<int>(event.key.keysym.scancode), event.type == SDL_KEYDOWN,
                                   event.key.repeat != 0});
            break;
        case SDL_MOUSEMOTION: {
            const auto [scaleX, scaleY] = PixelsPerPoint();
            // The position is flipped against the height, but the delta only changes sign: at 2
            // pixels per point, a yrel of 5 (downwards) becomes -10.
            DispatchInput(MouseMoveEvent{static_cast<float>(event.motion.x) * scaleX,
                                         static_cast<float>(height()) - static_cast<float>(event.motion.y) * scaleY,
                                         static_cast<float>(event.motion.xrel) * scaleX,
                                         -static_cast<float>(event.motion.yrel) * scaleY});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Buttons without a MouseButtonId are dropped rather than reported as another one.
            if (const auto button = ButtonOf(event.button.button)) {
                DispatchInput(MouseButtonEvent{*button, event.type == SDL_MOUSEBUTTONDOWN});
            }
            break;
        case SDL_MOUSEWHEEL: {
            // SDL marks the event as flipped when the system reverses scrolling; multiplying by -1
            // restores the usual direction, so a preciseY of -1 becomes +1.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            DispatchInput(MouseWheelEvent{event.wheel.preciseX * flip, event.wheel.preciseY * flip});
            break;
        }
        case SDL_TEXTINPUT:
            DispatchInput(TextInputEvent{std::string(event.text.text)});
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                DispatchInput(FocusEvent{event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED});
            }
            break;
        default:
            break;
        }
    }

    static std::optional<MouseButtonId> ButtonOf(Uint8 button) {
        switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseButtonId::Left;
        case SDL_BUTTON_RIGHT:
            return MouseButtonId::Right;
        case SDL_BUTTON_MIDDLE:
            return MouseButtonId::Middle;
        case SDL_BUTTON_X1:
            return MouseButtonId::Back;
        case SDL_BUTTON_X2:
            return MouseButtonId::Forward;
        default:
            return std::nullopt;
        }
    }

    // Asked of SDL on each call, so there is no stored size to keep in step with resizes or
    // display changes.
    [[nodiscard]] std::pair<int, int> DrawableSize() const {
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return {w, h};
    }

    // SDL returns a negative index on failure; the first display is used then.
    [[nodiscard]] int DisplayIndex() const { return std::max(0, SDL_GetWindowDisplayIndex(window)); }

    // Events that are not window events of interest return early, so the handler sees only the
    // four WindowEventType kinds. The flags are updated before the call, and also when there is no
    // handler.
    void Translate(const SDL_Event& event, const EventHandler& handler) {
        WindowEvent out;
        if (event.type == SDL_QUIT) {
            quit = true;
            out.type = WindowEventType::QuitRequested;
        } else if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focusedNow = true;
                out.type = WindowEventType::FocusGained;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focusedNow = false;
                out.type = WindowEventType::FocusLost;
                break;
            // SDL sends this for resizes by the user and by the program alike. The size is read
            // back in pixels, as the event's own numbers are in points.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                out.type = WindowEventType::Resized;
                std::tie(out.width, out.height) = DrawableSize();
                break;
            // Closing the window counts as a quit request; the window itself stays open until its
            // owner destroys it.
            case SDL_WINDOWEVENT_CLOSE:
                quit = true;
                out.type = WindowEventType::QuitRequested;
                break;
            default:
                return;
            }
        } else {
            return;
        }
        if (handler) {
            handler(out);
        }
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The last mode that was accepted, not one read back from SDL.
    FullScreenMode mode;
    bool vsyncOn = false;
    bool quit = false;
    bool focusedNow = false;
    SDL_Cursor* cursor = nullptr; // our custom cursor while one is shown
};

} // namespace

// Opening failures throw out of the constructor, so the result is never null.
std::unique_ptr<Window> CreateSdlWindow(const WindowOptions& options) {
    return std::make_unique<SdlWindow>(options);
}

} // namespace Engine::detail
