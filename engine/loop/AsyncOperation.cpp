/*
 * A thin handle over a shared state: copies point to the same object, so progress, the activation
 * flag and waiting handlers are seen through all of them.
 */
#include "engine/loop/AsyncOperation.h"

namespace Engine {

AsyncOperation::AsyncOperation() : state(std::make_shared<detail::AsyncOperationState>()) {}

// The pointer must not be null, since the methods use it unchecked.
AsyncOperation::AsyncOperation(std::shared_ptr<detail::AsyncOperationState> state) : state(std::move(state)) {}

float AsyncOperation::progress() const {
    return state->progress;
}

bool AsyncOperation::isDone() const {
    return state->done;
}

bool AsyncOperation::allowSceneActivation() const {
    return state->allowActivation;
}

void AsyncOperation::SetAllowSceneActivation(bool allow) {
    state->allowActivation = allow;
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> handler) {
    // A handler added after completion runs before this call returns and is not stored; an earlier
    // one waits in the shared list.
    if (state->done) {
        handler(*this);
    } else {
        state->completed.push_back(std::move(handler));
    }
}

} // namespace Engine
