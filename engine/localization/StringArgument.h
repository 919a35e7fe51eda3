#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

// One argument of a localised string: its text fills "{0}"-style placeholders, its named fields fill
// "{Name}"-style ones (an object argument, such as a locale, exposes its fields this way).
struct StringArgument {
    std::string text;
    std::vector<std::pair<std::string, std::string>> fields;

    StringArgument() = default;
    StringArgument(std::string value) : text(std::move(value)) {} // NOLINT(google-explicit-constructor)
    StringArgument(const char* value) : text(value) {}            // NOLINT(google-explicit-constructor)
    StringArgument(std::string_view value) : text(value) {}       // NOLINT(google-explicit-constructor)
    StringArgument(int value) : text(std::to_string(value)) {}    // NOLINT(google-explicit-constructor)

    bool operator==(const StringArgument&) const = default;
};

// Fills "{0}", "{1}", … with the arguments' texts and "{Name}" with the first argument that has a field
// of that name; "{{" and "}}" are literal braces. A placeholder nothing fills stays as written, so a
// translation with a wrong placeholder still shows.
[[nodiscard]] std::string FormatString(std::string_view pattern, const std::vector<StringArgument>& arguments);

} // namespace Engine
