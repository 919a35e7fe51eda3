// Reads arbitrary bytes through the streaming value reader. It must accept exactly what the tree decoder
// accepts and read the same value, fail only with a FormatException, and the streaming writer must write
// the value back to the tree encoder's bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/Exceptions.h"
#include "engine/io/ValueCodec.h"
#include "tests/engine/io/ValueStreamSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::span bytes(data, size);
    std::optional<Engine::Value> tree;
    try {
        tree = Engine::ValueCodec::Decode(bytes, "fuzz");
    } catch (const Engine::FormatException&) {
    }
    try {
        Engine::ValueStreamReader reader(bytes, "fuzz");
        const Engine::Value streamed = Engine::Testing::Walk(reader);
        reader.Finish();
        if (!tree || !(streamed == *tree)) {
            __builtin_trap();
        }
        std::vector<std::uint8_t> written;
        Engine::ValueStreamWriter writer(written);
        Engine::Testing::Emit(writer, streamed);
        writer.Finish();
        if (written != Engine::ValueCodec::Encode(*tree)) {
            __builtin_trap();
        }
    } catch (const Engine::FormatException&) {
        if (tree) {
            __builtin_trap();
        }
    }
    return 0;
}
