#include "engine/platform/Window.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/platform/sdl/SdlWindow.h"

namespace Engine {

namespace {
Window* openWindow = nullptr;
} // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
    if (openWindow != nullptr) {
        throw InvalidOperationException("Window::Create: a window is already open; destroy it first");
    }
    return detail::CreateSdlWindow(options);
}

Window* Window::current() {
    return openWindow;
}

Window::Window() {
    openWindow = this;
}

Window::~Window() {
    if (openWindow == this) {
        openWindow = nullptr;
    }
}

int Window::AddRawEventListener(RawEventListener listener) {
    const int id = nextListenerId++;
    rawListeners.push_back({id, std::move(listener)});
    return id;
}

void Window::RemoveRawEventListener(int id) {
    std::erase_if(rawListeners, [id](const Listener& l) { return l.id == id; });
}

void Window::DispatchRaw(const SDL_Event& event) const {
    for (const Listener& listener : rawListeners) {
        listener.callback(event);
    }
}

} // namespace Engine
