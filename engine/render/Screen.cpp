/*
 * Answers questions about the display from one of two sources, asked afresh on each call. An open
 * Window takes precedence; without one, sizes come from the render device's back buffer and the
 * mode from a variable kept here. The setters make the same choice, so a value set without a
 * window lands where the getters then look for it.
 */
#include "engine/render/Screen.h"

#include "engine/platform/Window.h"
#include "engine/render/RenderDevice.h"

namespace Engine {

namespace {
// Written only while no window is open; a mode set on a window is not copied here.
FullScreenMode headlessMode = FullScreenMode::Windowed;
} // namespace

int Screen::width() {
    if (const Window* window = Window::current()) {
        return window->width();
    }
    const RenderDevice* device = RenderDevice::current();
    return device != nullptr ? device->backBufferWidth() : 0;
}

int Screen::height() {
    if (const Window* window = Window::current()) {
        return window->height();
    }
    const RenderDevice* device = RenderDevice::current();
    return device != nullptr ? device->backBufferHeight() : 0;
}

std::vector<Resolution> Screen::resolutions() {
    if (const Window* window = Window::current()) {
        return window->resolutions();
    }
    return {currentResolution()};
}

Resolution Screen::currentResolution() {
    if (const Window* window = Window::current()) {
        return window->currentResolution();
    }
    // No window exists at this point, so both calls read the back buffer; 60 is a fixed refresh
    // rate.
    return {width(), height(), 60};
}

FullScreenMode Screen::fullScreenMode() {
    if (const Window* window = Window::current()) {
        return window->fullScreenMode();
    }
    return headlessMode;
}

void Screen::SetFullScreenMode(FullScreenMode mode) {
    if (Window* window = Window::current()) {
        window->SetFullScreenMode(mode);
        return;
    }
    headlessMode = mode;
}

bool Screen::fullScreen() {
    const FullScreenMode mode = fullScreenMode();
    return mode == FullScreenMode::ExclusiveFullScreen || mode == FullScreenMode::FullScreenWindow;
}

void Screen::SetResolution(int width, int height, FullScreenMode mode, int refreshRate) {
    if (Window* window = Window::current()) {
        window->SetResolution(width, height, mode, refreshRate);
        return;
    }
    // Kept even when there is no device to resize. The refresh rate has no use without a window.
    headlessMode = mode;
    if (RenderDevice* device = RenderDevice::current()) {
        device->SetBackBufferSize(width, height);
    }
}

} // namespace Engine
