/*
 * Reads and writes colours as text, with Color32 bytes as the form in between. A leading '#' sends
 * the text to ParseHex; other text is looked up in the name table. Both routes fill a local value,
 * and the caller's colour is assigned only after one succeeds. The writers convert to Color32
 * first, so clamping and rounding follow that type, then append two digits per channel.
 */
#include "engine/math/ColorUtility.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "engine/math/Color32.h"

namespace Engine {

namespace {

struct NamedColor {
    std::string_view name;
    Color32 value;
};

// Names map to values, not back, so cyan and aqua can share one. "green" is the half-bright (0,
// 128, 0); Color::green matches "lime". Keep the array size equal to the number of entries: a
// spare one would have an empty name, which empty text would match.
constexpr std::array<NamedColor, 22> NamedColors = {{
    {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},        {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},          {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},       {"orange", {255, 165, 0, 255}},      {"brown", {165, 42, 42, 255}},
    {"maroon", {128, 0, 0, 255}},    {"green", {0, 128, 0, 255}},         {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},      {"teal", {0, 128, 128, 255}},        {"aqua", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}},
}};

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool EqualsIgnoreCase(std::string_view x, std::string_view y) {
    // Passing both end iterators makes different lengths unequal, so "blu" does not match "blue".
    // Only ASCII letters are folded, whatever the locale.
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(p) == lower(q);
    });
}

// Parses the digits after '#'; 3 or 4 digits are one nibble per channel, 6 or 8 two.
bool ParseHex(std::string_view digits, Color32& out) {
    const std::size_t n = digits.size();
    // These lengths are whole multiples of the digit width, which keeps the indexing below inside
    // the text.
    if (n != 3 && n != 4 && n != 6 && n != 8) {
        return false;
    }
    const std::size_t width = n <= 4 ? 1 : 2;
    // Alpha starts opaque and stays so when the text has only three channels.
    std::array<std::uint8_t, 4> channels = {0, 0, 0, 255};
    for (std::size_t channel = 0; channel * width < n; ++channel) {
        int value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const int digit = HexValue(digits[channel * width + i]);
            if (digit < 0) {
                return false;
            }
            value = value * 16 + digit;
        }
        // Times 17 repeats the nibble: "8" becomes 0x88 (136) and "F" becomes 255, so "#F80"
        // equals "#FF8800".
        channels[channel] = static_cast<std::uint8_t>(width == 1 ? value * 17 : value);
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

void AppendHexByte(std::string& out, std::uint8_t value) {
    constexpr std::string_view Digits = "0123456789ABCDEF";
    // High nibble first: 165 is 10 and 5, written "A5".
    out += Digits[value >> 4];
    out += Digits[value & 0x0F];
}

} // namespace

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
    Color32 parsed;
    // front() needs a non-empty view; empty text goes on to the name search and fails there.
    if (!text.empty() && text.front() == '#') {
        if (!ParseHex(text.substr(1), parsed)) {
            return false;
        }
    } else {
        const auto named = std::find_if(NamedColors.begin(), NamedColors.end(),
                                        [text](const NamedColor& entry) { return EqualsIgnoreCase(entry.name, text); });
        if (named == NamedColors.end()) {
            return false;
        }
        parsed = named->value;
    }
    color = parsed;
    return true;
}

std::string ColorUtility::ToHtmlStringRGB(Color color) {
    const Color32 bytes = color;
    std::string out;
    AppendHexByte(out, bytes.r);
    AppendHexByte(out, bytes.g);
    AppendHexByte(out, bytes.b);
    return out;
}

std::string ColorUtility::ToHtmlStringRGBA(Color color) {
    const Color32 bytes = color;
    std::string out = ToHtmlStringRGB(color);
    AppendHexByte(out, bytes.a);
    return out;
}

} // namespace Engine
