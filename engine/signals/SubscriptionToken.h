#pragma once

#include <cstdint>

namespace Engine {

// Names one subscription made through a SignalBus; give it back to Unsubscribe. A default token names
// nothing. Tokens are unique for the run, so a stale one never removes somebody else's subscription.
struct SubscriptionToken {
    std::uint64_t id = 0;

    [[nodiscard]] bool IsValid() const { return id != 0; }
    bool operator==(const SubscriptionToken&) const = default;
};

} // namespace Engine
