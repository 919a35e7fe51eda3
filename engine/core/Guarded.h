#pragma once

#include <exception>
#include <string_view>
#include <utility>

namespace Engine {

class Object;

// Logs an exception that escaped a callback the engine ran on someone's behalf, against the context
// object (a behaviour, a context component; null for engine-wide callbacks). A std::exception is logged
// with its text; anything else as "<what> threw something that is not a std::exception". Never throws.
void LogEscapedException(const std::exception_ptr& exception, const Object* context = nullptr,
                         std::string_view what = "A callback") noexcept;

// Runs a callback that must not stop the engine: an exception is logged (see above) and goes no
// further. Returns false when the call threw, so the caller can drop what failed.
template <class F>
bool GuardedCall(F&& call, const Object* context = nullptr, std::string_view what = "A callback") noexcept {
    try {
        std::forward<F>(call)();
        return true;
    } catch (...) {
        LogEscapedException(std::current_exception(), context, what);
        return false;
    }
}

} // namespace Engine
