#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <typeindex>

#include "engine/runtime/Coroutine.h"

namespace Ostran::Core {

// One state of a CoroutineStateMachine: a member routine of an object, with its name. Two routines are
// the same state when they are bound to the same object and the same member (or are both empty), however
// often they are made.
class StateRoutine {
public:
    StateRoutine() = default;

    template <class T>
    StateRoutine(T* object, Engine::Coroutine (T::*method)(), std::string name)
        : object(object), methodType(typeid(method)), name(std::move(name)),
          invoke([object, method] { return (object->*method)(); }) {
        static_assert(sizeof(method) <= MethodKeySize, "member function pointer larger than expected");
        std::memcpy(methodKey.data(), &method, sizeof(method));
    }

    [[nodiscard]] bool IsEmpty() const { return !invoke; }
    explicit operator bool() const { return !IsEmpty(); }
    [[nodiscard]] const std::string& Name() const { return name; }
    // Makes the state's coroutine; an empty routine gives an empty coroutine.
    [[nodiscard]] Engine::Coroutine operator()() const { return invoke ? invoke() : Engine::Coroutine(); }

    friend bool operator==(const StateRoutine& a, const StateRoutine& b) {
        return a.object == b.object && a.methodType == b.methodType && a.methodKey == b.methodKey;
    }

private:
    static constexpr size_t MethodKeySize = 2 * sizeof(void*);

    const void* object = nullptr;
    std::type_index methodType = typeid(void);
    std::array<unsigned char, MethodKeySize> methodKey{};
    std::string name;
    std::function<Engine::Coroutine()> invoke;
};

} // namespace Ostran::Core
