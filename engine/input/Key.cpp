/*
 * Translates keys to their data-file names and USB HID usages, and back. Everything comes from one
 * compile-time table in enum order: KeyName and KeyUsage index it directly, KeyFromName scans it,
 * and KeyFromUsage reads a reverse table built from it by the compiler. A static_assert guards the
 * row order, since the direct lookups would otherwise return another key's data.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>

namespace Engine {

namespace {

// The names are views of string literals, so a name handed out by KeyName stays valid for the
// whole program.
struct KeyInfo {
    Key key;
    std::string_view name;
    int usage; // USB HID usage on the keyboard page, 0 when none
};

// The enum's zero value has no row, hence KeyCount - 1 rows: Space has value 1 and sits at index
// 0, Enter has value 2 and sits at index 1. A new key goes at the position its enum value gives
// it. A forgotten row leaves a zero entry at the end, which the check below rejects.
constexpr std::array<KeyInfo, KeyCount - 1> Keys{{
    {Key::Space, "space", 44},
    {Key::Enter, "enter", 40},
    {Key::Tab, "tab", 43},
    {Key::Backquote, "backquote", 53},
    {Key::Quote, "quote", 52},
    {Key::Semicolon, "semicolon", 51},
    {Key::Comma, "comma", 54},
    {Key::Period, "period", 55},
    {Key::Slash, "slash", 56},
    {Key::Backslash, "backslash", 49},
    {Key::LeftBracket, "leftBracket", 47},
    {Key::RightBracket, "rightBracket", 48},
    {Key::Minus, "minus", 45},
    {Key::Equals, "equals", 46},
    {Key::A, "a", 4},
    {Key::B, "b", 5},
    {Key::C, "c", 6},
    {Key::D, "d", 7},
    {Key::E, "e", 8},
    {Key::F, "f", 9},
    {Key::G, "g", 10},
    {Key::H, "h", 11},
    {Key::I, "i", 12},
    {Key::J, "j", 13},
    {Key::K, "k", 14},
    {Key::L, "l", 15},
    {Key::M, "m", 16},
    {Key::N, "n", 17},
    {Key::O, "o", 18},
    {Key::P, "p", 19},
    {Key::Q, "q", 20},
    {Key::R, "r", 21},
    {Key::S, "s", 22},
    {Key::T, "t", 23},
    {Key::U, "u", 24},
    {Key::V, "v", 25},
    {Key::W, "w", 26},
    {Key::X, "x", 27},
    {Key::Y, "y", 28},
    {Key::Z, "z", 29},
    {Key::Digit1, "1", 30},
    {Key::Digit2, "2", 31},
    {Key::Digit3, "3", 32},
    {Key::Digit4, "4", 33},
    {Key::Digit5, "5", 34},
    {Key::Digit6, "6", 35},
    {Key::Digit7, "7", 36},
    {Key::Digit8, "8", 37},
    {Key::Digit9, "9", 38},
    {Key::Digit0, "0", 39},
    {Key::LeftShift, "leftShift", 225},
    {Key::RightShift, "rightShift", 229},
    {Key::LeftAlt, "leftAlt", 226},
    {Key::RightAlt, "rightAlt", 230},
    {Key::LeftCtrl, "leftCtrl", 224},
    {Key::RightCtrl, "rightCtrl", 228},
    {Key::LeftMeta, "leftMeta", 227},
    {Key::RightMeta, "rightMeta", 231},
    {Key::ContextMenu, "contextMenu", 101},
    {Key::Escape, "escape", 41},
    {Key::LeftArrow, "leftArrow", 80},
    {Key::RightArrow, "rightArrow", 79},
    {Key::UpArrow, "upArrow", 82},
    {Key::DownArrow, "downArrow", 81},
    {Key::Backspace, "backspace", 42},
    {Key::PageDown, "pageDown", 78},
    {Key::PageUp, "pageUp", 75},
    {Key::Home, "home", 74},
    {Key::End, "end", 77},
    {Key::Insert, "insert", 73},
    {Key::Delete, "delete", 76},
    {Key::CapsLock, "capsLock", 57},
    {Key::NumLock, "numLock", 83},
    {Key::PrintScreen, "printScreen", 70},
    {Key::ScrollLock, "scrollLock", 71},
    {Key::Pause, "pause", 72},
    {Key::NumpadEnter, "numpadEnter", 88},
    {Key::NumpadDivide, "numpadDivide", 84},
    {Key::NumpadMultiply, "numpadMultiply", 85},
    {Key::NumpadPlus, "numpadPlus", 87},
    {Key::NumpadMinus, "numpadMinus", 86},
    {Key::NumpadPeriod, "numpadPeriod", 99},
    {Key::NumpadEquals, "numpadEquals", 103},
    {Key::Numpad0, "numpad0", 98},
    {Key::Numpad1, "numpad1", 89},
    {Key::Numpad2, "numpad2", 90},
    {Key::Numpad3, "numpad3", 91},
    {Key::Numpad4, "numpad4", 92},
    {Key::Numpad5, "numpad5", 93},
    {Key::Numpad6, "numpad6", 94},
    {Key::Numpad7, "numpad7", 95},
    {Key::Numpad8, "numpad8", 96},
    {Key::Numpad9, "numpad9", 97},
    {Key::F1, "f1", 58},
    {Key::F2, "f2", 59},
    {Key::F3, "f3", 60},
    {Key::F4, "f4", 61},
    {Key::F5, "f5", 62},
    {Key::F6, "f6", 63},
    {Key::F7, "f7", 64},
    {Key::F8, "f8", 65},
    {Key::F9, "f9", 66},
    {Key::F10, "f10", 67},
    {Key::F11, "f11", 68},
    {Key::F12, "f12", 69},
    {Key::IntlBackslash, "intlBackslash", 100},
}};

// Requiring row i to hold value i + 1 rules out gaps, duplicates and swapped rows in a single
// pass.
constexpr bool TableIsInKeyOrder() {
    for (size_t i = 0; i < Keys.size(); ++i) {
        if (static_cast<size_t>(Keys[i].key) != i + 1) {
            return false;
        }
    }
    return true;
}
static_assert(TableIsInKeyOrder(), "the key table must list every key once, in enum order");

// One more than the highest usage in the table, 231 for rightMeta. A key with a higher usage needs
// a larger size; without it the out-of-range write stops the constant evaluation and the build
// fails.
constexpr int UsageTableSize = 232;

// Slots that no key claims keep the enum's zero value: slot 44 becomes Space, while 50 stays zero.
// Usages have to be unique, because a later row overwrites an earlier one with the same usage.
constexpr std::array<Key, UsageTableSize> MakeUsageTable() {
    std::array<Key, UsageTableSize> table{};
    for (const KeyInfo& info : Keys) {
        table[static_cast<size_t>(info.usage)] = info.key;
    }
    return table;
}

constexpr std::array<Key, UsageTableSize> UsageTable = MakeUsageTable();

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The loop below indexes b by a's length, so unequal lengths must be turned away first.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

// Values outside the table, including zero and KeyCount itself, give an empty view. The rest are
// shifted by one, so Enter (2) reads row 1.
std::string_view KeyName(Key key) {
    const int index = static_cast<int>(key);
    if (index <= 0 || index >= KeyCount) {
        return {};
    }
    return Keys[static_cast<size_t>(index - 1)].name;
}

// A linear scan that ignores case, so "LEFTSHIFT" finds LeftShift. The digit row goes by the bare
// digit: "1" is Digit1, while the keypad key is "numpad1".
std::optional<Key> KeyFromName(std::string_view name) {
    for (const KeyInfo& info : Keys) {
        if (EqualsIgnoringCase(info.name, name)) {
            return info.key;
        }
    }
    return std::nullopt;
}

int KeyUsage(Key key) {
    const int index = static_cast<int>(key);
    // The same bounds as in KeyName; 0 is also the table's mark for a key without a usage, so
    // callers cannot tell the two apart.
    if (index <= 0 || index >= KeyCount) {
        return 0;
    }
    return Keys[static_cast<size_t>(index - 1)].usage;
}

Key KeyFromUsage(int usage) {
    // The negative check must come before the cast to size_t, which would turn -1 into a huge
    // index. Usages in range that no key has, such as 50, pass this test and return the zero
    // entry.
    if (usage < 0 || usage >= UsageTableSize) {
        return Key::None;
    }
    return UsageTable[static_cast<size_t>(usage)];
}

} // namespace Engine
