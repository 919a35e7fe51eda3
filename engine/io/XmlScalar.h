#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// Locale-free text forms of XML scalars: numbers through std::from_chars/to_chars, so a German or any
// other C locale never turns "1.5" into "1,5". Surrounding XML whitespace is ignored on parse; floats
// write the shortest text that reads back to the same value, and infinities and NaN as INF, -INF, NaN.
class XmlScalar {
public:
    [[nodiscard]] static std::optional<bool> ParseBool(std::string_view text);
    [[nodiscard]] static std::optional<std::int64_t> ParseInt(std::string_view text);
    [[nodiscard]] static std::optional<std::uint64_t> ParseUInt(std::string_view text);
    [[nodiscard]] static std::optional<float> ParseFloat(std::string_view text);
    [[nodiscard]] static std::optional<double> ParseDouble(std::string_view text);

    [[nodiscard]] static std::string Format(bool value) { return value ? "true" : "false"; }
    [[nodiscard]] static std::string Format(std::int64_t value);
    [[nodiscard]] static std::string Format(std::uint64_t value);
    [[nodiscard]] static std::string Format(float value);
    [[nodiscard]] static std::string Format(double value);

    [[nodiscard]] static std::string_view Trim(std::string_view text);
};

} // namespace Engine
