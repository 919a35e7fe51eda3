/*
 * Tracks the single open window through a pointer that the base constructor sets and the
 * destructor clears.
 */
#include "engine/platform/Window.h"

#include <algorithm>
#include <utility>

#include "engine/core/Exceptions.h"
#include "engine/platform/sdl/SdlWindow.h"

namespace Engine {

namespace {
Window* openWindow = nullptr;
} // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
    // Checked before the backend is built, because constructing a second Window would overwrite
    // the pointer to the first.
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

// Also runs when a derived constructor throws, so Create can be tried again.
Window::~Window() {
    if (openWindow == this) {
        openWindow = nullptr;
    }
}

HookToken Window::AddInputListener(InputListener listener) {
    return inputListeners.Add(std::move(listener));
}

void Window::DispatchInput(const InputEvent& event) const {
    inputListeners.ForEach([&](const InputListener& listener) { listener(event); });
}

} // namespace Engine
