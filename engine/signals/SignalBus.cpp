/*
 * Keeps signal declarations by type and looks them up from a bus towards its root. A declaration
 * receives the handlers, while each bus records by id those added through it, so Unsubscribe and
 * Dispose leave other buses' subscriptions alone. The records are raw pointers, so a declaration
 * must outlive the buses that still list it.
 */
#include "engine/signals/SignalBus.h"

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {
// One counter serves every bus, so a token from one bus cannot match a subscription of another.
// Ids start at 1.
std::uint64_t NextSubscriptionId() {
    static std::uint64_t next = 0;
    return ++next;
}
} // namespace

SignalBus::~SignalBus() {
    Dispose();
}

void SignalBus::Unsubscribe(SubscriptionToken token) {
    if (!TryUnsubscribe(token)) {
        throw InvalidOperationException("Unsubscribe: token " + std::to_string(token.id) +
                                        " names no live subscription made through this signal bus (already "
                                        "unsubscribed, or subscribed through another bus?)");
    }
}

bool SignalBus::TryUnsubscribe(SubscriptionToken token) {
    auto it = ownSubscriptions.find(token.id);
    if (it == ownSubscriptions.end()) {
        return false;
    }
    detail::SignalDeclaration* declaration = it->second;
    // Forgotten here first, so a second call with the same token returns false.
    ownSubscriptions.erase(it);
    return declaration->Remove(token.id);
}

void SignalBus::Dispose() {
    // Moved to a local so that the loop does not walk the member map, which a call back into this
    // bus could change.
    auto subscriptions = std::move(ownSubscriptions);
    ownSubscriptions.clear();
    for (const auto& [id, declaration] : subscriptions) {
        declaration->Remove(id);
    }
}

detail::SignalDeclaration& SignalBus::Declare(std::type_index type, const std::string& name) {
    // Checks this bus alone: a child may declare a type its ancestor also declares, and Find then
    // stops at the child's.
    auto [it, added] = declarations.try_emplace(type);
    if (!added) {
        throw InvalidOperationException("Signal '" + name + "' is declared twice on the same signal bus");
    }
    it->second = std::make_unique<detail::SignalDeclaration>(name);
    return *it->second;
}

detail::SignalDeclaration* SignalBus::Find(std::type_index type) const {
    for (const SignalBus* bus = this; bus != nullptr; bus = bus->parentBus) {
        if (auto it = bus->declarations.find(type); it != bus->declarations.end()) {
            return it->second.get();
        }
    }
    return nullptr;
}

// The action completes the error text, as in "Tried to fire undeclared signal".
detail::SignalDeclaration& SignalBus::Require(std::type_index type, const std::string& name, const char* action) const {
    if (detail::SignalDeclaration* declaration = Find(type)) {
        return *declaration;
    }
    throw InvalidOperationException(std::string("Tried to ") + action + " undeclared signal '" + name +
                                    "'. Declare it in an installer with DeclareSignal<" + name + ">().");
}

SubscriptionToken SignalBus::AddSubscription(detail::SignalDeclaration& declaration,
                                             std::function<void(const void*)> handler) {
    const std::uint64_t id = NextSubscriptionId();
    declaration.Add(id, std::move(handler));
    // The address stays valid when the declarations map grows, because the map holds each
    // declaration through a unique_ptr.
    ownSubscriptions.emplace(id, &declaration);
    return SubscriptionToken{id};
}

} // namespace Engine
