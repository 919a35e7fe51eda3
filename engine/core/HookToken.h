#pragma once

#include <memory>
#include <utility>

namespace Engine {

namespace detail {
// What a registry keeps for one registration; the registry skips and drops entries that went inactive.
struct HookEntry {
    bool active = true;
};
} // namespace detail

// The one kind of subscription handle: keeps a registration (a frame hook, a quit handler, a lifecycle
// listener) while it lives; destroying or resetting it removes the registration at once, so it does not
// run again, even later in a dispatch that is running. Safe at any time, also from inside the callback
// itself or after the registry is gone. Main thread only.
class [[nodiscard]] HookToken {
public:
    HookToken() = default;
    explicit HookToken(std::weak_ptr<detail::HookEntry> entry) : entry(std::move(entry)) {}
    ~HookToken() { Reset(); }
    HookToken(HookToken&&) noexcept = default;
    HookToken& operator=(HookToken&& other) noexcept {
        if (this != &other) {
            Reset();
            entry = std::move(other.entry);
        }
        return *this;
    }
    HookToken(const HookToken&) = delete;
    HookToken& operator=(const HookToken&) = delete;

    // Removes the registration now.
    void Reset() noexcept {
        if (auto registered = entry.lock()) {
            registered->active = false;
        }
        entry.reset();
    }
    [[nodiscard]] bool IsRegistered() const {
        auto registered = entry.lock();
        return registered && registered->active;
    }

private:
    std::weak_ptr<detail::HookEntry> entry;
};

} // namespace Engine
