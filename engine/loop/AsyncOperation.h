#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

namespace detail {
struct AsyncOperationState;
}

// The progress of a background operation (a scene load), shared by every copy. A coroutine may
// co_await it: it goes on once the operation is done.
//
// A scene load reports progress 0 until its content is loaded, then 0.9; while allowSceneActivation is
// false it stays at 0.9, as the platform does, so 0.9 means "loaded, waiting to switch". Once activated
// it reports 1 and isDone.
class AsyncOperation {
public:
    AsyncOperation();
    explicit AsyncOperation(std::shared_ptr<detail::AsyncOperationState> state);

    [[nodiscard]] float progress() const;
    [[nodiscard]] bool isDone() const;
    [[nodiscard]] bool IsDone() const { return isDone(); }
    [[nodiscard]] bool allowSceneActivation() const;
    void SetAllowSceneActivation(bool allow);

    // Runs when the operation is done (at once when it already is).
    void OnCompleted(std::function<void(AsyncOperation&)> handler);

private:
    std::shared_ptr<detail::AsyncOperationState> state;
};

namespace detail {
struct AsyncOperationState {
    float progress = 0.0f;
    bool done = false;
    bool allowActivation = true;
    std::vector<std::function<void(AsyncOperation&)>> completed;
};
} // namespace detail

} // namespace Engine
