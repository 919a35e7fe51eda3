#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/detail/InlineFunction.h"

namespace Engine {

// Identifies one added handler of one event; 0 is "no handler". Tokens are never reused by an event.
struct EventToken {
    std::uint64_t id = 0;

    [[nodiscard]] explicit operator bool() const { return id != 0; }
    bool operator==(const EventToken&) const = default;
};

template <typename... Args>
class PersistentEvent;

// Multicast event. Handlers run in the order they were added.
//
// Changing the handlers while the event is raised is safe: a handler added during a raise first runs
// in the next raise; a handler removed during a raise no longer runs if it has not run yet. The event
// may even be destroyed by one of its handlers; the raise then ends after that handler.
//
// A handler that throws ends the raise: the exception propagates to the caller of Invoke, the handlers
// after it do not run in this raise, and the event stays consistent (pending removals are applied, it
// can be raised again).
//
// Handlers can be removed by their token, or by identity when they were added as a free function or as
// an object plus member function; removal by identity removes the most recently added matching handler,
// like removing a delegate from a multicast delegate.
//
// A member handler on an engine Object is tied to that object's life: once the object is destroyed the
// handler is dropped instead of being called on a dead object. Other objects must remove their handlers
// before they go away.
template <typename... Args>
class Event {
public:
    // Member handlers and small lambdas (one holding a Ref, say) are kept inside the entry.
    using Handler = detail::InlineFunction<void(Args...)>;

    Event() = default;
    // Copies hold the same handlers (with the same tokens); they are raised independently.
    Event(const Event& other) { CopyFrom(other); }
    Event& operator=(const Event& other) {
        if (this != &other) {
            Clear();
            state.reset();
            CopyFrom(other);
        }
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&& other) noexcept {
        if (this != &other) {
            Clear();
            state = std::move(other.state);
        }
        return *this;
    }
    // Destroying (or assigning to) an event during its raise stops the handlers that have not run yet.
    ~Event() { Clear(); }

    // A handler that can only be removed by its token (lambdas, bound callables).
    template <typename F>
    requires(!std::is_pointer_v<std::decay_t<F>> && std::is_invocable_v<F&, Args&...>) EventToken Add(F&& handler) {
        return Append(Key{}, Handler(std::forward<F>(handler)));
    }

    EventToken Add(void (*function)(Args...)) { return Append(KeyOf(function), function); }

    template <typename T>
    EventToken Add(T* object, void (T::*method)(Args...)) {
        return Append(
            KeyOf(object, method), [object, method](Args... args) { (object->*method)(args...); }, LivenessOf(object));
    }

    template <typename T>
    EventToken Add(const T* object, void (T::*method)(Args...) const) {
        return Append(
            KeyOf(object, method), [object, method](Args... args) { (object->*method)(args...); }, LivenessOf(object));
    }

    // Each returns whether a handler was removed.
    bool Remove(EventToken token) {
        return RemoveWhere([token](const Entry& entry) { return entry.id == token.id; });
    }
    bool Remove(void (*function)(Args...)) { return RemoveKey(KeyOf(function)); }
    template <typename T>
    bool Remove(T* object, void (T::*method)(Args...)) {
        return RemoveKey(KeyOf(object, method));
    }
    template <typename T>
    bool Remove(const T* object, void (T::*method)(Args...) const) {
        return RemoveKey(KeyOf(object, method));
    }

    void Clear() noexcept {
        if (!state) {
            return;
        }
        for (Entry& entry : state->entries) {
            MarkRemoved(*state, entry);
        }
        for (auto& entry : state->added) {
            MarkRemoved(*state, *entry);
        }
        CompactIfIdle(*state);
    }

    // Number of handlers that would run if the event were raised now.
    [[nodiscard]] int Count() const {
        if (!state) {
            return 0;
        }
        int count = 0;
        for (const Entry& entry : state->entries) {
            count += IsCallable(entry) ? 1 : 0;
        }
        for (const auto& entry : state->added) {
            count += IsCallable(*entry) ? 1 : 0;
        }
        return count;
    }

    void Invoke(Args... args) {
        if (!state) {
            return;
        }
        RaiseScope scope(state);
        scope.Run(args...);
    }
    void Raise(Args... args) { Invoke(args...); }
    void operator()(Args... args) { Invoke(args...); }

private:
    friend class PersistentEvent<Args...>;

    // Identity of a handler added as a function or object + member function; all zero for lambdas.
    struct Key {
        const void* object = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> function{};
        bool operator==(const Key&) const = default;
        [[nodiscard]] bool HasIdentity() const { return *this != Key{}; }
    };

    struct Entry {
        std::uint64_t id = 0;
        Key key;
        Handler handler;
        std::shared_ptr<detail::Liveness> owner; // set for member handlers on engine objects
        bool removed = false;
    };

    // A handler must keep running from a stable place, so `entries` never changes shape while a raise
    // runs: handlers added meanwhile wait in `added`, each in a block of its own, and join the others once
    // the outermost raise ends. The state is shared with running raises, which keep it alive if the event
    // is destroyed.
    struct State {
        std::vector<Entry> entries;
        std::vector<std::unique_ptr<Entry>> added;
        std::uint64_t nextId = 1;
        int raising = 0;
        bool hasRemoved = false;

        [[nodiscard]] std::size_t size() const { return entries.size() + added.size(); }
        // In the order added; index < size().
        Entry& operator[](std::size_t index) {
            return index < entries.size() ? entries[index] : *added[index - entries.size()];
        }
    };

    // Marks a raise in progress for its lifetime; removals are compacted once the outermost raise ends.
    class RaiseScope {
    public:
        explicit RaiseScope(std::shared_ptr<State> state) : state(std::move(state)), count(this->state->size()) {
            ++this->state->raising;
        }
        RaiseScope(const RaiseScope&) = delete;
        RaiseScope& operator=(const RaiseScope&) = delete;
        ~RaiseScope() {
            --state->raising;
            CompactIfIdle(*state);
        }
        // Runs the handlers that existed when the scope began and have not been removed since.
        void Run(Args&... args) {
            for (std::size_t i = 0; i < count; ++i) {
                Entry& entry = (*state)[i];
                if (IsCallable(entry)) {
                    entry.handler(args...);
                } else {
                    MarkRemoved(*state, entry);
                }
            }
        }

    private:
        std::shared_ptr<State> state;
        std::size_t count;
    };

    static Key KeyOf(void (*function)(Args...)) {
        Key key;
        static_assert(sizeof(function) <= sizeof(key.function));
        std::memcpy(key.function.data(), &function, sizeof(function));
        return key;
    }

    template <typename Target, typename Method>
    static Key KeyOf(Target* object, Method method) {
        Key key;
        key.object = object;
        static_assert(sizeof(method) <= sizeof(key.function), "member function pointer larger than expected");
        std::memcpy(key.function.data(), &method, sizeof(method));
        return key;
    }

    State& EnsureState() {
        if (!state) {
            state = std::make_shared<State>();
        }
        return *state;
    }

    template <typename T>
    static std::shared_ptr<detail::Liveness> LivenessOf(const T* object) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return object != nullptr ? object->Liveness() : nullptr;
        } else {
            return nullptr;
        }
    }

    static bool IsCallable(const Entry& entry) noexcept {
        return !entry.removed && (!entry.owner || entry.owner->alive);
    }

    EventToken Append(const Key& key, Handler handler, std::shared_ptr<detail::Liveness> owner = nullptr) {
        State& s = EnsureState();
        Entry entry{s.nextId, key, std::move(handler), std::move(owner)};
        if (s.raising > 0 || !s.added.empty()) {
            s.added.push_back(std::make_unique<Entry>(std::move(entry)));
        } else {
            s.entries.push_back(std::move(entry));
        }
        return EventToken{s.nextId++};
    }

    bool RemoveKey(const Key& key) {
        return RemoveWhere([&key](const Entry& entry) { return entry.key == key; });
    }

    // Removes the most recently added live entry that matches.
    template <typename Predicate>
    bool RemoveWhere(Predicate matches) {
        if (!state) {
            return false;
        }
        for (std::size_t i = state->size(); i-- > 0;) {
            Entry& entry = (*state)[i];
            if (!entry.removed && matches(entry)) {
                MarkRemoved(*state, entry);
                CompactIfIdle(*state);
                return true;
            }
        }
        return false;
    }

    static void MarkRemoved(State& s, Entry& entry) noexcept {
        entry.removed = true;
        s.hasRemoved = true;
    }

    static void CompactIfIdle(State& s) noexcept {
        if (s.raising > 0 || (!s.hasRemoved && s.added.empty())) {
            return;
        }
        if (s.hasRemoved) {
            std::erase_if(s.entries, [](const Entry& entry) { return entry.removed; });
            s.hasRemoved = false;
        }
        JoinAdded(s);
    }

    // Moves the handlers added during a raise in with the others, where they take no block of their own.
    // Should there be no memory for that, they simply stay where they are until the next time.
    static void JoinAdded(State& s) noexcept {
        try {
            s.entries.reserve(s.entries.size() + s.added.size());
        } catch (...) {
            return;
        }
        for (auto& entry : s.added) {
            if (!entry->removed) {
                s.entries.push_back(std::move(*entry));
            }
        }
        s.added.clear();
    }

    void CopyFrom(const Event& other) {
        if (!other.state) {
            return;
        }
        State& s = EnsureState();
        s.nextId = other.state->nextId;
        for (std::size_t i = 0; i < other.state->size(); ++i) {
            const Entry& entry = (*other.state)[i];
            if (IsCallable(entry)) {
                s.entries.push_back(entry);
            }
        }
    }

    std::shared_ptr<State> state; // created by the first Add
};

} // namespace Engine
