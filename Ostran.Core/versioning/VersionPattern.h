#pragma once

#include <optional>
#include <string_view>

namespace Ostran::Core::detail {

// The five parts of a version text as matched by the version pattern:
//   major ( "." minor ( "." patch )? )? ( "-" prerelease )? ( "+" build )?
// where major, minor and patch are decimal digits or "*", and prerelease and build are dot-separated
// identifiers of ASCII letters, digits and hyphens, or "*". A part that is missing stays unmatched.
struct VersionMatch {
    std::optional<std::string_view> major;
    std::optional<std::string_view> minor;
    std::optional<std::string_view> patch;
    std::optional<std::string_view> prerelease;
    std::optional<std::string_view> build;
};

[[nodiscard]] std::optional<VersionMatch> MatchVersion(std::string_view text);

} // namespace Ostran::Core::detail
