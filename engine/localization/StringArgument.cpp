/*
 * Expands placeholders in a single pass over the pattern: FormatString finds the braces and Fill
 * looks up what stands between them. Inserted values are not scanned again, so braces inside an
 * argument stay literal.
 */
#include "engine/localization/StringArgument.h"

#include <charconv>

namespace Engine {

namespace {

const std::string* Fill(std::string_view name, const std::vector<StringArgument>& arguments) {
    size_t index = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    // The whole name must be digits to count as an index: "1" picks the second argument, while
    // "1st" is looked up as a field name. An index past the end fills nothing.
    if (error == std::errc() && end == name.data() + name.size()) {
        return index < arguments.size() ? &arguments[index].text : nullptr;
    }
    for (const StringArgument& argument : arguments) {
        for (const auto& [field, value] : argument.fields) {
            if (field == name) {
                return &value;
            }
        }
    }
    return nullptr;
}

} // namespace

std::string FormatString(std::string_view pattern, const std::vector<StringArgument>& arguments) {
    std::string out;
    out.reserve(pattern.size());
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}" and "{{{0}}}"
        // gives the first argument in braces.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            const size_t close = pattern.find('}', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view name = pattern.substr(i + 1, close - i - 1);
                if (const std::string* value = Fill(name, arguments)) {
                    out += *value;
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only this one character is copied, so in "{a{0}" the scan still reaches and fills "{0}".
        out += c;
        ++i;
    }
    return out;
}

} // namespace Engine
