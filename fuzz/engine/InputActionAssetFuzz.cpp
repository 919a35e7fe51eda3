// Reads arbitrary text as an input action data file; a bad file must end in a FormatException.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Exceptions.h"
#include "engine/input/InputActionAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto asset = Engine::InputActionAsset::FromJson(text, "fuzz.json");
        asset->Enable();
        asset->Disable();
    } catch (const Engine::FormatException&) {
    }
    return 0;
}
