#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/core/IDisposable.h"
#include "engine/core/TypeName.h"
#include "engine/signals/SubscriptionToken.h"
#include "engine/signals/detail/SignalDeclaration.h"

namespace Engine {

class SignalBus;

// Returned by DeclareSignal to refine the declaration.
class SignalDeclarationBinder {
public:
    explicit SignalDeclarationBinder(detail::SignalDeclaration& declaration) : declaration(declaration) {}
    // Firing the signal while nobody subscribes is then silently ignored instead of logging a warning.
    SignalDeclarationBinder& OptionalSubscriber() {
        declaration.SetOptionalSubscriber(true);
        return *this;
    }

private:
    detail::SignalDeclaration& declaration;
};

// Synchronous messages between services, keyed by the signal's type. A signal type is any copyable
// class; it has to be declared before it is fired or subscribed to.
//
// Buses form a tree like their containers: a child bus sees the declarations of its ancestors, and a
// subscription made through a child to a signal declared higher up is reached by fires on any bus that
// sees that declaration. Every subscription made through a bus is dropped when that bus is disposed,
// so a scene's listeners go away with the scene. A parent bus has to outlive its children.
// Main thread only.
class SignalBus : public IDisposable {
public:
    explicit SignalBus(SignalBus* parent = nullptr) : parentBus(parent) {}
    ~SignalBus() override;
    SignalBus(const SignalBus&) = delete;
    SignalBus& operator=(const SignalBus&) = delete;

    [[nodiscard]] SignalBus* parent() const { return parentBus; }

    // Declares T on this bus. By default firing it without any subscriber logs a warning. Declaring
    // the same type twice on one bus is an error.
    template <class T>
    SignalDeclarationBinder DeclareSignal() {
        return SignalDeclarationBinder(Declare(typeid(T), TypeName<T>()));
    }

    // True when this bus or an ancestor declares T.
    template <class T>
    [[nodiscard]] bool IsSignalDeclared() const {
        return Find(typeid(T)) != nullptr;
    }

    // Calls every subscriber of T now, in subscription order. An undeclared T is an error.
    template <class T>
    void Fire(const T& signal) {
        Require(typeid(T), TypeName<T>(), "fire").Fire(&signal);
    }
    template <class T>
    void Fire() {
        Fire(T{});
    }

    // Like Fire, but does nothing at all when T is not declared. Returns whether T was declared.
    template <class T>
    bool TryFire(const T& signal) {
        detail::SignalDeclaration* declaration = Find(typeid(T));
        if (declaration != nullptr) {
            declaration->Fire(&signal);
        }
        return declaration != nullptr;
    }
    template <class T>
    bool TryFire() {
        return TryFire(T{});
    }

    // Subscribes a handler taking `const T&` or nothing. An undeclared T is an error.
    template <class T, class Handler>
    SubscriptionToken Subscribe(Handler handler) {
        return AddSubscription(Require(typeid(T), TypeName<T>(), "subscribe to"), Erase<T>(std::move(handler)));
    }

    // Removes a subscription made through this bus; a token it does not know is an error.
    void Unsubscribe(SubscriptionToken token);
    // Like Unsubscribe, but returns false instead of failing for an unknown or stale token.
    bool TryUnsubscribe(SubscriptionToken token);

    // Drops every subscription made through this bus. The bus stays usable.
    void Dispose() override;

private:
    template <class T, class Handler>
    static std::function<void(const void*)> Erase(Handler handler) {
        if constexpr (std::is_invocable_v<Handler&, const T&>) {
            return
                [handler = std::move(handler)](const void* signal) mutable { handler(*static_cast<const T*>(signal)); };
        } else {
            static_assert(std::is_invocable_v<Handler&>, "a signal handler takes `const T&` or nothing");
            return [handler = std::move(handler)](const void*) mutable { handler(); };
        }
    }

    detail::SignalDeclaration& Declare(std::type_index type, const std::string& name);
    [[nodiscard]] detail::SignalDeclaration* Find(std::type_index type) const;
    detail::SignalDeclaration& Require(std::type_index type, const std::string& name, const char* action) const;
    SubscriptionToken AddSubscription(detail::SignalDeclaration& declaration, std::function<void(const void*)> handler);

    SignalBus* parentBus;
    std::unordered_map<std::type_index, std::unique_ptr<detail::SignalDeclaration>> declarations;
    // Subscriptions made through this bus, which may live in an ancestor's declarations.
    std::unordered_map<std::uint64_t, detail::SignalDeclaration*> ownSubscriptions;
};

} // namespace Engine
