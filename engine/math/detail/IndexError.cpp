/*
 * Builds the message and throws it in one place for index checks; index 7 on a Vector4 gives
 * "Vector4 index 7 is out of range; use 0 to 3".
 */
#include "engine/math/detail/IndexError.h"

#include <string>

#include "engine/core/Exceptions.h"

namespace Engine::detail {

void ThrowIndexOutOfRange(const char* type, int index, int count) {
    std::string message = type;
    message += " index ";
    message += std::to_string(index);
    message += " is out of range; use 0 to ";
    message += std::to_string(count - 1);
    throw IndexOutOfRangeException(message);
}

} // namespace Engine::detail
