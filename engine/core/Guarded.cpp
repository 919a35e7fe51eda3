#include "engine/core/Guarded.h"

#include <string>

#include "engine/core/Debug.h"

namespace Engine {

void LogEscapedException(const std::exception_ptr& exception, const Object* context, std::string_view what) noexcept {
    if (!exception) {
        return;
    }
    // Logging itself may throw (out of memory); the callback's caller must go on regardless.
    try {
        try {
            std::rethrow_exception(exception);
        } catch (const std::exception& error) {
            Debug::LogException(error, context);
        } catch (...) {
            Debug::LogError(std::string(what) + " threw something that is not a std::exception", context);
        }
    } catch (...) {
    }
}

} // namespace Engine
