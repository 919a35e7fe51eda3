#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Ostran::Core {

class SemanticVersion;

// Orders and equates versions. A wildcard part matches any value; build metadata never counts.
// Null pointers stand for missing versions: two missing versions are equal, a missing one is below all.
class SemanticVersionComparer {
public:
    virtual ~SemanticVersionComparer() = default;
    [[nodiscard]] virtual int Compare(const SemanticVersion* x, const SemanticVersion* y) const;
    [[nodiscard]] virtual bool Equals(const SemanticVersion* x, const SemanticVersion* y) const;
    // The version's own GetHashCode; throws Engine::NullReferenceException for a missing version.
    [[nodiscard]] virtual int32_t GetHashCode(const SemanticVersion* version) const;
};

// A four-part version number; build and revision are negative when undefined.
struct VersionNumber {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t build = -1;
    int32_t revision = -1;
};

// An immutable version: major.minor.patch[-prerelease][+build], with wildcards: "*", "1.*", "1.2.*" and
// the prerelease label "*". Comparisons go through one replaceable comparer.
//
// Hashing covers the build metadata and the parts behind a wildcard while equality ignores them, and
// wildcard equality is not transitive: never use versions as keys of a hashed container.
class SemanticVersion {
public:
    // Throws Engine::ArgumentException when the text form is not a valid version or a wildcard is followed
    // by a concrete part (1.*.3, 1.2.*-beta). A build text of "*" is stored as empty.
    SemanticVersion(std::optional<int32_t> major, std::optional<int32_t> minor, std::optional<int32_t> patch,
                    std::string prerelease = {}, std::string build = {});
    // Conversion from text, the same as Parse: throws Engine::ArgumentException for a blank (or null) or
    // invalid text.
    SemanticVersion(std::string_view text);
    SemanticVersion(const std::string& text) : SemanticVersion(std::string_view(text)) {}
    SemanticVersion(const char* text);

    [[nodiscard]] std::optional<int32_t> Major() const { return major; }
    [[nodiscard]] std::optional<int32_t> Minor() const { return minor; }
    [[nodiscard]] std::optional<int32_t> Patch() const { return patch; }
    [[nodiscard]] const std::string& Prerelease() const { return prerelease; }
    [[nodiscard]] const std::string& Build() const { return build; }
    [[nodiscard]] bool IsWildcard() const { return isWildcard; }

    [[nodiscard]] static SemanticVersion One() { return SemanticVersion(1, 0, 0); }

    // Replaces the comparer of every later comparison. A null comparer makes comparisons throw
    // Engine::NullReferenceException.
    static void SetComparer(std::shared_ptr<const SemanticVersionComparer> comparer);
    [[nodiscard]] static std::shared_ptr<const SemanticVersionComparer> Comparer();

    [[nodiscard]] static bool IsValid(std::string_view text);
    // Throws Engine::ArgumentException for a blank or invalid text.
    [[nodiscard]] static SemanticVersion Parse(std::string_view text);
    // False for anything Parse would refuse, including numbers too large for 32 bits.
    [[nodiscard]] static bool TryParse(std::string_view text, std::optional<SemanticVersion>& result);
    [[nodiscard]] static SemanticVersion FromVersion(const VersionNumber& version);

    [[nodiscard]] int CompareTo(const SemanticVersion* other) const;
    [[nodiscard]] bool Equals(const SemanticVersion* other) const;
    [[nodiscard]] int32_t GetHashCode() const;
    [[nodiscard]] std::string ToString() const;

    friend bool operator==(const SemanticVersion& a, const SemanticVersion& b);
    friend bool operator!=(const SemanticVersion& a, const SemanticVersion& b);
    friend bool operator<(const SemanticVersion& a, const SemanticVersion& b);
    friend bool operator>(const SemanticVersion& a, const SemanticVersion& b);
    friend bool operator<=(const SemanticVersion& a, const SemanticVersion& b);
    friend bool operator>=(const SemanticVersion& a, const SemanticVersion& b);

private:
    std::optional<int32_t> major;
    std::optional<int32_t> minor;
    std::optional<int32_t> patch;
    std::string prerelease;
    std::string build;
    bool isWildcard = false;
};

} // namespace Ostran::Core
