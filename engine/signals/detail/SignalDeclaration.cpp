/*
 * Delivers a signal to its handlers and keeps the subscription list steady while they run. Fire
 * walks the list by index with dispatchDepth raised; Remove looks at that depth to choose between
 * erasing an entry at once and only marking it dead. Marked entries are swept when the outermost
 * Fire returns, so a nested one never shifts the list under an outer loop.
 */
#include "engine/signals/detail/SignalDeclaration.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace Engine::detail {

namespace {
// Lowers the depth in its destructor, so a handler that throws cannot leave dispatchDepth above
// zero, where Remove would only mark entries.
struct DepthGuard {
    explicit DepthGuard(int& depth) : depth(depth) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    int& depth;
};
} // namespace

void SignalDeclaration::Add(std::uint64_t id, std::function<void(const void*)> handler) {
    subscriptions.push_back(std::make_unique<Subscription>(Subscription{id, std::move(handler)}));
}

bool SignalDeclaration::Remove(std::uint64_t id) {
    auto it = std::find_if(subscriptions.begin(), subscriptions.end(),
                           [id](const auto& subscription) { return subscription->live && subscription->id == id; });
    if (it == subscriptions.end()) {
        return false;
    }
    if (dispatchDepth > 0) {
        // The handler may be running right now: drop it once the outermost dispatch is over.
        (*it)->live = false;
        hasDead = true;
    } else {
        subscriptions.erase(it);
    }
    return true;
}

void SignalDeclaration::Fire(const void* signal) {
    if (!HasLiveSubscriber()) {
        if (!optionalSubscriber) {
            Debug::LogWarning("Fired signal '" + typeName +
                              "' but no subscriptions found. Subscribe to it, or declare it with "
                              "OptionalSubscriber() when nobody has to listen.");
        }
        return;
    }
    {
        DepthGuard guard(dispatchDepth);
        // The count is taken once: with 3 entries, a handler that adds a fourth still leaves this
        // loop ending at index 2.
        const size_t count = subscriptions.size();
        for (size_t i = 0; i < count; ++i) {
            Subscription* subscription = subscriptions[i].get();
            if (subscription->live) {
                subscription->handler(signal);
            }
        }
    }
    // A nested Fire gets here with the depth still above zero and leaves the sweep to the outer
    // one.
    if (dispatchDepth == 0 && hasDead) {
        RemoveDead();
    }
}

bool SignalDeclaration::HasLiveSubscriber() const {
    return std::any_of(subscriptions.begin(), subscriptions.end(),
                       [](const auto& subscription) { return subscription->live; });
}

void SignalDeclaration::RemoveDead() {
    std::erase_if(subscriptions, [](const auto& subscription) { return !subscription->live; });
    hasDead = false;
}

} // namespace Engine::detail
