#pragma once

namespace Engine::detail {

// Throws IndexOutOfRangeException naming the type, the bad index and the valid range [0, count).
[[noreturn]] void ThrowIndexOutOfRange(const char* type, int index, int count);

} // namespace Engine::detail
