#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine::detail {

// The subscribers of one declared signal type. Subscribing and unsubscribing are safe while the signal
// is being fired, also from the handlers themselves: a handler removed during a dispatch is not called
// any more, and one added during a dispatch is first called on the next fire.
class SignalDeclaration {
public:
    explicit SignalDeclaration(std::string typeName) : typeName(std::move(typeName)) {}
    SignalDeclaration(const SignalDeclaration&) = delete;
    SignalDeclaration& operator=(const SignalDeclaration&) = delete;

    void SetOptionalSubscriber(bool value) { optionalSubscriber = value; }
    [[nodiscard]] const std::string& name() const { return typeName; }

    void Add(std::uint64_t id, std::function<void(const void*)> handler);
    // False when no live subscription has that id.
    bool Remove(std::uint64_t id);
    // Calls every live subscriber in subscription order. Without one, a required signal logs a warning.
    void Fire(const void* signal);

private:
    struct Subscription {
        std::uint64_t id = 0;
        std::function<void(const void*)> handler;
        bool live = true;
    };

    [[nodiscard]] bool HasLiveSubscriber() const;
    void RemoveDead();

    std::string typeName;
    // unique_ptr keeps each handler in place while it runs, even when a handler subscribes more.
    std::vector<std::unique_ptr<Subscription>> subscriptions;
    int dispatchDepth = 0;
    bool hasDead = false;
    bool optionalSubscriber = false;
};

} // namespace Engine::detail
