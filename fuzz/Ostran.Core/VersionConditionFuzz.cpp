// Version texts and version conditions from arbitrary bytes: parse, print, compare and evaluate without
// any failure other than the documented exceptions.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "Ostran.Core/versioning/ExpressionParser.h"
#include "Ostran.Core/versioning/SemanticVersion.h"
#include "engine/core/Exceptions.h"

using Ostran::Core::SemanticVersion;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<SemanticVersion> version;
    if (SemanticVersion::TryParse(text, version)) {
        // The text form of a valid version parses again; it names the same version unless wildcards
        // dropped parts of it ("*-*" prints as "*").
        const SemanticVersion again = SemanticVersion::Parse(version->ToString());
        if (!version->IsWildcard() && !(again == *version)) {
            __builtin_trap();
        }
        (void)version->GetHashCode();
    }
    try {
        Ostran::Core::ExpressionParser parser;
        const auto condition = parser.Parse(text);
        (void)condition(SemanticVersion::One());
        (void)condition(version.value_or(SemanticVersion(2, 5, 0, "beta")));
    } catch (const Engine::ArgumentException&) {
    } catch (const Engine::InvalidOperationException&) {
    }
    return 0;
}
