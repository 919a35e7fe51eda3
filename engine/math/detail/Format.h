#pragma once

#include <charconv>
#include <initializer_list>
#include <string>

namespace Engine::detail {

// Appends value with a fixed number of decimals, locale-free ("1.50", "-0.25", "inf", "nan").
inline void AppendFixed(std::string& out, float value, int decimals) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec == std::errc{}) {
        out.append(buffer, result.ptr);
    } else {
        // Only the largest floats with many decimals overflow the buffer; fall back to scientific form.
        const auto wide = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
        out.append(buffer, wide.ptr);
    }
}

// "(a, b, c)" with each component fixed to decimals places.
inline std::string FormatTuple(std::initializer_list<float> components, int decimals) {
    std::string out = "(";
    bool first = true;
    for (float c : components) {
        if (!first) {
            out += ", ";
        }
        first = false;
        AppendFixed(out, c, decimals);
    }
    out += ')';
    return out;
}

} // namespace Engine::detail
