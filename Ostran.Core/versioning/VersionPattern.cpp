/*
 * Splits a version text into its parts with a small hand-written scanner. MatchVersion passes one
 * view through the Take helpers, each of which cuts what it recognises off the front, and accepts
 * the text only when nothing is left. The parts are views into the caller's text and live no
 * longer than it does. Number size is not checked here.
 */
#include "Ostran.Core/versioning/VersionPattern.h"

namespace Ostran::Core::detail {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsIdentifierChar(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Digits or a star, taken from the front of the text.
std::optional<std::string_view> TakeNumber(std::string_view& text) {
    if (!text.empty() && text.front() == '*') {
        std::string_view part = text.substr(0, 1);
        text.remove_prefix(1);
        return part;
    }
    size_t length = 0;
    while (length < text.size() && IsDigit(text[length])) {
        ++length;
    }
    // Without a digit the text stays untouched.
    if (length == 0) {
        return std::nullopt;
    }
    std::string_view part = text.substr(0, length);
    text.remove_prefix(length);
    return part;
}

// Dot-separated identifiers or a star, up to the stop character or the end.
std::optional<std::string_view> TakeLabel(std::string_view& text, char stop) {
    const size_t end = text.find(stop);
    // When the stop character is absent, end is npos and substr takes the whole rest.
    std::string_view part = text.substr(0, end);
    if (part == "*") {
        text.remove_prefix(part.size());
        return part;
    }
    // True while the current piece has no character yet. This refuses an empty label and a
    // leading, doubled or trailing dot: in "a..b" the second dot finds it still true.
    bool pieceEmpty = true;
    for (char c : part) {
        if (c == '.') {
            if (pieceEmpty) {
                return std::nullopt;
            }
            pieceEmpty = true;
        } else if (IsIdentifierChar(c)) {
            pieceEmpty = false;
        } else {
            return std::nullopt;
        }
    }
    if (pieceEmpty) {
        return std::nullopt;
    }
    text.remove_prefix(part.size());
    return part;
}

bool TakeChar(std::string_view& text, char c) {
    if (!text.empty() && text.front() == c) {
        text.remove_prefix(1);
        return true;
    }
    return false;
}

} // namespace

std::optional<VersionMatch> MatchVersion(std::string_view text) {
    VersionMatch match;
    match.major = TakeNumber(text);
    if (!match.major) {
        return std::nullopt;
    }
    // Once a separator is consumed its part is required, so "1." and "1.2.3-" are refused.
    if (TakeChar(text, '.')) {
        if (!(match.minor = TakeNumber(text))) {
            return std::nullopt;
        }
        if (TakeChar(text, '.') && !(match.patch = TakeNumber(text))) {
            return std::nullopt;
        }
    }
    if (TakeChar(text, '-') && !(match.prerelease = TakeLabel(text, '+'))) {
        return std::nullopt;
    }
    // The prerelease is tried first, but only directly after the numbers, so in 1.2.3+a-b the
    // hyphen belongs to the build "a-b". The build runs to the end of the text.
    if (TakeChar(text, '+') && !(match.build = TakeLabel(text, '\0'))) {
        return std::nullopt;
    }
    if (!text.empty()) {
        return std::nullopt;
    }
    return match;
}

} // namespace Ostran::Core::detail
