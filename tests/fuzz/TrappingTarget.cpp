// A stand-in fuzz target that traps on the input "boom", to prove the replay driver fails the test
// when a kept input crashes its target.
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 4 && std::memcmp(data, "boom", 4) == 0) {
        __builtin_trap();
    }
    return 0;
}
