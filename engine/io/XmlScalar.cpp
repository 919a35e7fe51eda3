/*
 * Converts between scalars and XML text, with one template for parsing and one for formatting
 * behind the typed public functions. Parsing trims first and must then use up the whole text;
 * failures come back as nullopt, leaving the error message to the caller. Formatting gives
 * non-finite floats their XML spelling before std::to_chars handles the rest.
 */
#include "engine/io/XmlScalar.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace Engine {

namespace {

template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    text = XmlScalar::Trim(text);
    // std::from_chars rejects a leading plus, so "+5" is cut to "5". "+-5" keeps its plus and
    // fails, as does a lone "+".
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    if constexpr (std::is_floating_point_v<T>) {
        if (text == "INF" || text == "Infinity") {
            return std::numeric_limits<T>::infinity();
        }
        if (text == "-INF" || text == "-Infinity") {
            return -std::numeric_limits<T>::infinity();
        }
        if (text == "NaN") {
            return std::numeric_limits<T>::quiet_NaN();
        }
    }
    T value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Trailing characters fail too: "12px" stops at 'p', and "1.5" read as an integer stops at the
    // dot. Out-of-range values set ec.
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

template <class T>
std::string FormatNumber(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value)) {
            return "NaN";
        }
        if (std::isinf(value)) {
            return value > 0 ? "INF" : "-INF";
        }
    }
    // Ample for the shortest form of any type used here: a double needs at most 24 characters, so
    // ec goes unchecked.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string_view XmlScalar::Trim(std::string_view text) {
    constexpr std::string_view Space = " \t\r\n";
    const size_t first = text.find_first_not_of(Space);
    if (first == std::string_view::npos) {
        return {};
    }
    // For " 42\n" the first kept index is 1 and the last is 2, giving length 2.
    return text.substr(first, text.find_last_not_of(Space) - first + 1);
}

std::optional<bool> XmlScalar::ParseBool(std::string_view text) {
    text = Trim(text);
    // Case matters: "True" is refused.
    if (text == "true" || text == "1") {
        return true;
    }
    if (text == "false" || text == "0") {
        return false;
    }
    return std::nullopt;
}

std::optional<std::int64_t> XmlScalar::ParseInt(std::string_view text) {
    return ParseNumber<std::int64_t>(text);
}

std::optional<std::uint64_t> XmlScalar::ParseUInt(std::string_view text) {
    return ParseNumber<std::uint64_t>(text);
}

std::optional<float> XmlScalar::ParseFloat(std::string_view text) {
    return ParseNumber<float>(text);
}

std::optional<double> XmlScalar::ParseDouble(std::string_view text) {
    return ParseNumber<double>(text);
}

std::string XmlScalar::Format(std::int64_t value) {
    return FormatNumber(value);
}

std::string XmlScalar::Format(std::uint64_t value) {
    return FormatNumber(value);
}

// Stays a float: 0.1f writes "0.1", where widening to double would write "0.10000000149011612".
std::string XmlScalar::Format(float value) {
    return FormatNumber(value);
}

std::string XmlScalar::Format(double value) {
    return FormatNumber(value);
}

} // namespace Engine
