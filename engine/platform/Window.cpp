#include "engine/platform/Window.h"

#include <algorithm>
#include <utility>

#include "engine/core/Exceptions.h"
#include "engine/platform/sdl/SdlWindow.h"

namespace Engine {

namespace detail {
struct WindowListeners {
    struct Entry {
        std::uint64_t id = 0;
        Window::InputListener callback;
        bool removed = false;
    };
    // Entries are shared so that a dispatch in progress keeps the one it runs alive.
    std::vector<std::shared_ptr<Entry>> entries;
    std::uint64_t nextId = 1;
};
} // namespace detail

namespace {
Window* openWindow = nullptr;
} // namespace

InputListenerToken::InputListenerToken(InputListenerToken&& other) noexcept
    : listeners(std::move(other.listeners)), id(std::exchange(other.id, 0)) {}

InputListenerToken& InputListenerToken::operator=(InputListenerToken&& other) noexcept {
    if (this != &other) {
        Reset();
        listeners = std::move(other.listeners);
        id = std::exchange(other.id, 0);
    }
    return *this;
}

void InputListenerToken::Reset() noexcept {
    if (auto list = listeners.lock()) {
        for (auto& entry : list->entries) {
            if (entry->id == id) {
                entry->removed = true;
            }
        }
        std::erase_if(list->entries, [this](const auto& entry) { return entry->id == id; });
    }
    listeners.reset();
    id = 0;
}

bool InputListenerToken::IsRegistered() const {
    return id != 0 && !listeners.expired();
}

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
    if (openWindow != nullptr) {
        throw InvalidOperationException("Window::Create: a window is already open; destroy it first");
    }
    return detail::CreateSdlWindow(options);
}

Window* Window::current() {
    return openWindow;
}

Window::Window() : listeners(std::make_shared<detail::WindowListeners>()) {
    openWindow = this;
}

Window::~Window() {
    if (openWindow == this) {
        openWindow = nullptr;
    }
}

InputListenerToken Window::AddInputListener(InputListener listener) {
    auto entry = std::make_shared<detail::WindowListeners::Entry>();
    entry->id = listeners->nextId++;
    entry->callback = std::move(listener);
    listeners->entries.push_back(entry);
    return InputListenerToken(listeners, entry->id);
}

void Window::DispatchInput(const InputEvent& event) const {
    const auto snapshot = listeners->entries;
    for (const auto& entry : snapshot) {
        if (!entry->removed) {
            entry->callback(event);
        }
    }
}

} // namespace Engine
