#pragma once

#include <chrono>
#include <future>
#include <memory>

namespace Engine {

// An asynchronous resource load that callers poll each frame (isDone, progress, asset). Copies share the
// same load. The load runs on its own thread; dropping the last copy of an unfinished request waits for
// the load to end.
template <class T>
class ResourceRequest {
public:
    ResourceRequest() = default;
    explicit ResourceRequest(std::future<std::shared_ptr<T>> future) : state(std::make_shared<State>()) {
        state->future = std::move(future);
    }
    explicit ResourceRequest(std::shared_ptr<T> ready) : state(std::make_shared<State>()) {
        state->result = std::move(ready);
        state->done = true;
    }

    [[nodiscard]] bool isDone() const {
        if (!state) {
            return true;
        }
        if (!state->done && state->future.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            state->result = state->future.get();
            state->done = true;
        }
        return state->done;
    }
    // 0 while loading, 1 when done.
    [[nodiscard]] float progress() const { return isDone() ? 1.f : 0.f; }
    // Null until done, and null when the resource was missing.
    [[nodiscard]] std::shared_ptr<T> asset() const { return isDone() && state ? state->result : nullptr; }

private:
    struct State {
        std::future<std::shared_ptr<T>> future;
        std::shared_ptr<T> result;
        bool done = false;
    };
    std::shared_ptr<State> state;
};

} // namespace Engine
