#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/di/DiContainer.h"
#include "engine/signals/SignalBus.h"

namespace Engine {

// Returned by DiContainer::BindSignal<Signal>(). The subscription is made through the container's own
// bus when the container starts, so it goes away when the container is disposed.
template <class Signal>
class SignalBinder {
public:
    explicit SignalBinder(DiContainer& container) : container(container) {}

    // handler(const Signal&) or handler().
    template <class Handler>
    void ToMethod(Handler handler) {
        DiContainer* owner = &container;
        owner->OnStart([owner, handler = std::move(handler)]() mutable {
            owner->Resolve<SignalBus>().Subscribe<Signal>(std::move(handler));
        });
    }

    // handler(Target&, const Signal&), handler(Target&) or a member function of Target taking the signal
    // or nothing. Target is resolved from the container each time the signal fires.
    template <class Target, class Handler>
    void ToMethod(Handler handler) {
        DiContainer* owner = &container;
        ToMethod([owner, handler = std::move(handler)](const Signal& signal) mutable {
            Target& target = owner->Resolve<Target>();
            if constexpr (std::is_invocable_v<Handler&, Target&, const Signal&>) {
                std::invoke(handler, target, signal);
            } else {
                static_assert(std::is_invocable_v<Handler&, Target&>,
                              "ToMethod<Target>: the handler takes (Target&, const Signal&) or (Target&)");
                std::invoke(handler, target);
            }
        });
    }

private:
    DiContainer& container;
};

template <class Signal>
SignalBinder<Signal> DiContainer::BindSignal() {
    return SignalBinder<Signal>(*this);
}

} // namespace Engine
