// Decodes arbitrary bytes as a value file; anything but a FormatException or a clean value is a fault.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/Exceptions.h"
#include "engine/io/ValueCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    try {
        const Engine::Value value = Engine::ValueCodec::Decode(std::span(data, size), "fuzz");
        // What decodes must encode and decode to the same value.
        const Engine::Value again = Engine::ValueCodec::Decode(Engine::ValueCodec::Encode(value), "again");
        if (!(again == value)) {
            __builtin_trap();
        }
    } catch (const Engine::FormatException&) {
    }
    return 0;
}
