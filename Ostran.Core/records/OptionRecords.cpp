#include "Ostran.Core/records/OptionRecords.h"

#include <array>
#include <charconv>

#include "engine/math/Mathf.h"

namespace Ostran::Core {

namespace {

// Shortest text that reads back as the same float: 59.94f prints as "59.94", 144 as "144".
std::string ShortestText(float value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

} // namespace

float ResolutionOption::RefreshRateHz() const {
    const float rate = static_cast<float>(refreshNumerator) / static_cast<float>(refreshDenominator);
    return Engine::Mathf::Round(rate * 100.0f) / 100.0f;
}

std::string ResolutionOption::ToString() const {
    return std::to_string(width) + " x " + std::to_string(height) + " @ " + ShortestText(RefreshRateHz()) + " Hz";
}

// Always with a point: the text must not change with the player's locale.
std::string FloatOption::ToString() const {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
    return std::string(buffer.data(), result.ptr) + "x";
}

} // namespace Ostran::Core
