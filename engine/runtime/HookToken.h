#pragma once

#include <memory>

namespace Engine {

namespace detail {
struct FrameHook;
}

// Keeps a frame-loop hook registered while it lives; destroying or resetting it removes the hook.
// Safe at any time, also from inside the hook itself or after the engine shut down.
class HookToken {
public:
    HookToken() = default;
    explicit HookToken(std::weak_ptr<detail::FrameHook> hook) : hook(std::move(hook)) {}
    ~HookToken() { Reset(); }
    HookToken(HookToken&&) noexcept = default;
    HookToken& operator=(HookToken&& other) noexcept {
        if (this != &other) {
            Reset();
            hook = std::move(other.hook);
        }
        return *this;
    }
    HookToken(const HookToken&) = delete;
    HookToken& operator=(const HookToken&) = delete;

    // Removes the hook now; it will not run again, even later in the phase that is running.
    void Reset() noexcept;
    [[nodiscard]] bool IsRegistered() const;

private:
    std::weak_ptr<detail::FrameHook> hook;
};

} // namespace Engine
