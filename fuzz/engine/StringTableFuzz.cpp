// Reads arbitrary text as a string table file, and formats it as a translated text with arguments.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/localization/StringArgument.h"
#include "engine/localization/StringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Engine::StringTable table = Engine::StringTable::Parse(text, "fuzz.xml", "Fuzz", "en");
        (void)table.Get("a");
    } catch (const Engine::FormatException&) {
    }
    Engine::StringArgument named("x");
    named.fields = {{"Name", "n"}};
    const std::vector<Engine::StringArgument> arguments{named, 42};
    (void)Engine::FormatString(text, arguments);
    return 0;
}
