/*
 * Decides by text alone whether an address is an http or https one; nothing is resolved or opened.
 */
#include "Ostrane.Kavi7/app/PlatformLinks.h"

#include <algorithm>
#include <cctype>

namespace Ostrane::Kavi7::App {

namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // The size test must come first, because std::equal reads as many characters of the text as
    // the prefix has.
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

bool IsWebAddress(std::string_view address) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and count
    // as control characters.
    if (std::any_of(address.begin(), address.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; })) {
        return false;
    }
    std::string_view rest;
    if (StartsWithIgnoringCase(address, "https://")) {
        rest = address.substr(8);
    } else if (StartsWithIgnoringCase(address, "http://")) {
        rest = address.substr(7);
    } else {
        return false;
    }
    // A host must follow; "http:///x" or "http://" alone name nothing.
    return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
}

} // namespace Ostrane::Kavi7::App
