#pragma once

#include <optional>
#include <utility>

#include "engine/core/Event.h"

namespace Engine {

// An event with two kinds of listeners, like a serialized UI event: persistent listeners are wired by
// scene and prefab builders and belong to the asset; runtime listeners are added by code. Invoke runs the
// persistent listeners first, then the runtime ones, each in the order they were added.
// RemoveAllListeners and RemoveListener only touch runtime listeners. Raise-time rules are those of Event,
// over both lists: listeners added during a raise run from the next raise on.
template <typename... Args>
class PersistentEvent {
public:
    // Builders only: a listener that is part of the wiring and survives RemoveAllListeners.
    template <typename... Handler>
    EventToken AddPersistentListener(Handler&&... handler) {
        return persistent.Add(std::forward<Handler>(handler)...);
    }

    template <typename... Handler>
    EventToken AddListener(Handler&&... handler) {
        return runtime.Add(std::forward<Handler>(handler)...);
    }

    // Removes a runtime listener by token or identity; returns whether one was removed.
    template <typename... Handler>
    bool RemoveListener(Handler&&... handler) {
        return runtime.Remove(std::forward<Handler>(handler)...);
    }

    void RemoveAllListeners() { runtime.Clear(); }

    // What a cloned object's event starts with: the wiring (persistent listeners) only, as listeners
    // added by code belong to the original.
    [[nodiscard]] PersistentEvent ClonePersistent() const {
        PersistentEvent copy;
        copy.persistent = persistent;
        return copy;
    }

    [[nodiscard]] int GetPersistentEventCount() const { return persistent.Count(); }
    [[nodiscard]] int GetRuntimeListenerCount() const { return runtime.Count(); }

    void Invoke(Args... args) {
        using Scope = typename Event<Args...>::RaiseScope;
        // Both scopes start before any listener runs, so neither list changes shape under the raise.
        std::optional<Scope> persistentScope;
        std::optional<Scope> runtimeScope;
        if (persistent.state) {
            persistentScope.emplace(persistent.state);
        }
        if (runtime.state) {
            runtimeScope.emplace(runtime.state);
        }
        if (persistentScope) {
            persistentScope->Run(args...);
        }
        if (runtimeScope) {
            runtimeScope->Run(args...);
        }
    }

private:
    Event<Args...> persistent;
    Event<Args...> runtime;
};

} // namespace Engine
