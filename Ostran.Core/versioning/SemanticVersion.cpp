/*
 * Turns text or separate parts into checked version values and orders them. Text runs through
 * Parse and TryParse to the pattern matcher, then to the main constructor, which writes itself
 * back as text and matches that again, so versions built from parts meet the same pattern.
 * Comparisons go through one process-wide comparer held in a function-local static, which
 * SetComparer swaps for all later calls. Wildcard parts are held as empty optionals, and this is
 * what makes them equal to any number.
 */
#include "Ostran.Core/versioning/SemanticVersion.h"

#include <charconv>
#include <vector>

#include "Ostran.Core/versioning/VersionPattern.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Hash.h"

namespace Ostran::Core {

namespace {

// Returns a reference to the shared pointer itself, so SetComparer can assign through it. The
// default comparer is created on first use, which makes comparisons usable during static
// initialisation of other objects.
std::shared_ptr<const SemanticVersionComparer>& CurrentComparer() {
    static std::shared_ptr<const SemanticVersionComparer> comparer = std::make_shared<SemanticVersionComparer>();
    return comparer;
}

const SemanticVersionComparer& RequireComparer() {
    const auto& comparer = CurrentComparer();
    if (!comparer) {
        throw Engine::NullReferenceException("SemanticVersion has no comparer; SetComparer was given null.");
    }
    return *comparer;
}

// Empty text counts as blank too, since the search then finds nothing.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

// Folds ASCII letters only and ignores the locale, so ordering and hashing give the same result on
// every machine.
char ToUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

int CompareIgnoreCase(std::string_view a, std::string_view b) {
    const size_t length = std::min(a.size(), b.size());
    for (size_t i = 0; i < length; ++i) {
        // Compared as unsigned bytes; with a signed char, bytes above 127 would sort below the
        // ASCII ones.
        const unsigned char ca = static_cast<unsigned char>(ToUpper(a[i]));
        const unsigned char cb = static_cast<unsigned char>(ToUpper(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    // When one text is a prefix of the other, the shorter comes first: "beta" is below "beta2".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Stable across runs (unlike a randomised string hash), case-insensitive.
uint32_t HashIgnoreCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = ToUpper(c);
    }
    return Engine::Hash::Fnv1a32(upper);
}

std::optional<int32_t> ParseInt32(std::string_view text) {
    // std::from_chars accepts a minus but no plus, so a leading plus is removed first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12a" stops at the "a" and gives nothing, as does
    // 2147483648, which is one above the 32-bit maximum.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The pieces are views into the label, so the label must outlive them. Empty pieces are dropped:
// "a..b" gives "a" and "b".
std::vector<std::string_view> SplitPieces(std::string_view label) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start <= label.size()) {
        const size_t dot = label.find('.', start);
        const size_t end = dot == std::string_view::npos ? label.size() : dot;
        if (end > start) {
            pieces.push_back(label.substr(start, end - start));
        }
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return pieces;
}

// An empty optional is a wildcard and equals anything, so the decision passes to the next part.
int ComparePart(const std::optional<int32_t>& a, const std::optional<int32_t>& b) {
    if (!a || !b || *a == *b) {
        return 0;
    }
    return *a < *b ? -1 : 1;
}

int ComparePrerelease(std::string_view a, std::string_view b) {
    const bool aEmpty = IsBlank(a);
    const bool bEmpty = IsBlank(b);
    // A star label equals any label that is not blank, but not a missing one: 1.2.3-* compares
    // below 1.2.3, just as 1.2.3-beta does. The order of these checks keeps that true from both
    // sides, so the blank test on a has to come before the star test on b.
    if ((aEmpty && bEmpty) || (a == "*" && !bEmpty)) {
        return 0;
    }
    // A version without a label is the release and ranks above its prereleases.
    if (aEmpty) {
        return 1;
    }
    if (b == "*") {
        return 0;
    }
    if (bEmpty) {
        return -1;
    }
    const auto left = SplitPieces(a);
    const auto right = SplitPieces(b);
    for (size_t i = 0; i < std::min(left.size(), right.size()); ++i) {
        const auto leftNumber = ParseInt32(left[i]);
        const auto rightNumber = ParseInt32(right[i]);
        int result = 0;
        // Two numbers compare by value, so alpha.2 is below alpha.10, where a text comparison
        // would say the opposite. A number ranks below a word: alpha.1 is below alpha.beta.
        if (leftNumber && rightNumber) {
            result = *leftNumber == *rightNumber ? 0 : (*leftNumber < *rightNumber ? -1 : 1);
        } else if (leftNumber || rightNumber) {
            result = leftNumber ? -1 : 1;
        } else {
            result = CompareIgnoreCase(left[i], right[i]);
        }
        if (result != 0) {
            return result;
        }
    }
    // All shared pieces are equal here, so the label with more pieces is higher: alpha is below
    // alpha.1.
    return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

// Number parts are digits or "*"; digits that overflow 32 bits make the whole text invalid.
bool ReadPart(const std::optional<std::string_view>& text, std::optional<int32_t>& part) {
    part.reset();
    // A missing part and a star both leave the part empty and succeed; TryParse has to tell them
    // apart by looking at the match itself.
    if (!text || *text == "*") {
        return true;
    }
    part = ParseInt32(*text);
    return part.has_value();
}

} // namespace

int SemanticVersionComparer::Compare(const SemanticVersion* x, const SemanticVersion* y) const {
    if (x == nullptr || y == nullptr) {
        return x == y ? 0 : (x == nullptr ? -1 : 1);
    }
    // The first part that differs decides. For 1.* against 1.5.0 the majors are equal and the
    // empty minor and patch give 0, so the two are equal; 2.* against 1.5.0 is settled by the
    // major.
    for (int result : {ComparePart(x->Major(), y->Major()), ComparePart(x->Minor(), y->Minor()),
                       ComparePart(x->Patch(), y->Patch())}) {
        if (result != 0) {
            return result;
        }
    }
    return ComparePrerelease(x->Prerelease(), y->Prerelease());
}

bool SemanticVersionComparer::Equals(const SemanticVersion* x, const SemanticVersion* y) const {
    if (x == nullptr || y == nullptr) {
        return x == y;
    }
    return Compare(x, y) == 0;
}

int32_t SemanticVersionComparer::GetHashCode(const SemanticVersion* version) const {
    if (version == nullptr) {
        throw Engine::NullReferenceException("Cannot hash a missing version.");
    }
    return version->GetHashCode();
}

SemanticVersion::SemanticVersion(std::optional<int32_t> major, std::optional<int32_t> minor,
                                 std::optional<int32_t> patch, std::string prerelease, std::string build)
    : major(major), minor(minor), patch(patch), prerelease(std::move(prerelease)),
      build(build == "*" ? std::string() : std::move(build)) {
    // ToString stops at the first wildcard, so this check cannot see parts behind one: 1.*.3
    // becomes "1.*" and passes. The loop below refuses such versions. A negative number fails here
    // because the pattern has no sign.
    const std::string text = ToString();
    if (!IsValid(text)) {
        throw Engine::ArgumentException("'" + text + "' is not a valid semantic version.");
    }
    bool wildcardSeen = false;
    // The parameter prerelease has been moved from by now, so the label must be read through this.
    bool flags[4] = {!major, !minor, !patch, this->prerelease == "*"};
    // An empty label is no concrete part; counting it would refuse 1.2.*. With three flags 1.2.*
    // gives false, false, true and passes, while 1.*.3 gives false, true, false and throws at the
    // patch.
    const int flagCount = this->prerelease.empty() ? 3 : 4;
    for (int i = 0; i < flagCount; ++i) {
        if (wildcardSeen && !flags[i]) {
            throw Engine::ArgumentException("A wildcard in a version may only be followed by wildcards: '" + text +
                                            "'.");
        }
        wildcardSeen = wildcardSeen || flags[i];
    }
    isWildcard = !major || !minor || !patch || this->prerelease == "*";
}

void SemanticVersion::SetComparer(std::shared_ptr<const SemanticVersionComparer> comparer) {
    CurrentComparer() = std::move(comparer);
}

// Hands out shared ownership, so a caller can keep the current comparer and put it back later with
// SetComparer.
std::shared_ptr<const SemanticVersionComparer> SemanticVersion::Comparer() {
    return CurrentComparer();
}

SemanticVersion::SemanticVersion(std::string_view text) : SemanticVersion(Parse(text)) {}

// Building a string_view from a null pointer is undefined, so null becomes an empty view, which
// Parse then refuses.
SemanticVersion::SemanticVersion(const char* text)
    : SemanticVersion(text == nullptr ? std::string_view() : std::string_view(text)) {}

// Tests the pattern only. "1", "1.2" and "1.*.3" match here although TryParse refuses them, so a
// true result does not promise that Parse succeeds.
bool SemanticVersion::IsValid(std::string_view text) {
    return detail::MatchVersion(text).has_value();
}

SemanticVersion SemanticVersion::Parse(std::string_view text) {
    if (IsBlank(text)) {
        throw Engine::ArgumentException("A version text must not be empty (parameter 'text').");
    }
    std::optional<SemanticVersion> result;
    if (!TryParse(text, result)) {
        throw Engine::ArgumentException("'" + std::string(text) + "' is not a valid version (parameter 'text').");
    }
    return *result;
}

// The result is cleared first, so it is empty after every failure.
bool SemanticVersion::TryParse(std::string_view text, std::optional<SemanticVersion>& result) {
    result.reset();
    const auto match = text.empty() ? std::nullopt : detail::MatchVersion(text);
    if (!match || !match->major) {
        return false;
    }
    std::optional<int32_t> major;
    std::optional<int32_t> minor;
    std::optional<int32_t> patch;
    // The order matters, because each test for a missing part uses the value read just before it.
    // A part may be left out only behind a wildcard: "*" and "1.*" pass, while "1" and "1.2" are
    // refused.
    if (!ReadPart(match->major, major) || (!match->minor && major) || !ReadPart(match->minor, minor) ||
        (!match->patch && minor) || !ReadPart(match->patch, patch)) {
        return false;
    }
    // Behind a wildcard patch only the star label is allowed: "1.*-*" passes and "1.*-beta" does
    // not.
    if (match->prerelease && !patch && *match->prerelease != "*") {
        return false;
    }
    // The constructor still refuses a concrete part behind a wildcard, such as "*.2.3"; its
    // exception becomes a plain false. The label and build are copied into strings because the
    // match only points into the caller's text.
    try {
        result.emplace(major, minor, patch, std::string(match->prerelease.value_or("")),
                       std::string(match->build.value_or("")));
    } catch (const Engine::ArgumentException&) {
        return false;
    }
    return true;
}

SemanticVersion SemanticVersion::FromVersion(const VersionNumber& version) {
    return SemanticVersion(version.major, version.minor, version.build < 0 ? 0 : version.build, {},
                           version.revision < 0 ? std::string() : std::to_string(version.revision));
}

int SemanticVersion::CompareTo(const SemanticVersion* other) const {
    return RequireComparer().Compare(this, other);
}

// Asks Compare rather than the comparer's own Equals, so this method, CompareTo and the operators
// agree under a replaced comparer as well.
bool SemanticVersion::Equals(const SemanticVersion* other) const {
    return RequireComparer().Compare(this, other) == 0;
}

int32_t SemanticVersion::GetHashCode() const {
    const auto asUnsigned = [](const std::optional<int32_t>& part) { return static_cast<uint32_t>(part.value_or(0)); };
    // Unsigned arithmetic lets the products wrap, which would be undefined for signed integers.
    // For 1.2.3 this gives 397 ^ 2 = 399, then 399 * 397 ^ 3 = 158400. An empty minor or patch
    // resets the value to 0, so 1.* and 2.* share a hash.
    uint32_t hash = minor ? (asUnsigned(major) * 397u) ^ asUnsigned(minor) : 0u;
    hash = patch ? (hash * 397u) ^ asUnsigned(patch) : 0u;
    hash = (hash * 397u) ^ (IsBlank(prerelease) ? 0u : HashIgnoreCase(prerelease));
    hash = (hash * 397u) ^ (IsBlank(build) ? 0u : HashIgnoreCase(build));
    return static_cast<int32_t>(hash);
}

std::string SemanticVersion::ToString() const {
    // Writing ends at the first wildcard, so a star label behind it is not shown: "1.*-*" prints
    // as "1.*".
    if (!major) {
        return "*";
    }
    std::string text = std::to_string(*major) + ".";
    if (!minor) {
        return text + "*";
    }
    text += std::to_string(*minor) + ".";
    if (!patch) {
        return text + "*";
    }
    text += std::to_string(*patch);
    if (!IsBlank(prerelease)) {
        text += "-" + prerelease;
    }
    if (!IsBlank(build)) {
        text += "+" + build;
    }
    return text;
}

bool operator==(const SemanticVersion& a, const SemanticVersion& b) {
    return RequireComparer().Compare(&a, &b) == 0;
}

bool operator!=(const SemanticVersion& a, const SemanticVersion& b) {
    return !(a == b);
}

bool operator<(const SemanticVersion& a, const SemanticVersion& b) {
    return RequireComparer().Compare(&a, &b) < 0;
}

bool operator>(const SemanticVersion& a, const SemanticVersion& b) {
    return RequireComparer().Compare(&a, &b) > 0;
}

// Built from equality so that wildcards count: 1.* and 1.5.0 satisfy both <= and >=.
bool operator<=(const SemanticVersion& a, const SemanticVersion& b) {
    return a == b || a < b;
}

bool operator>=(const SemanticVersion& a, const SemanticVersion& b) {
    return a == b || a > b;
}

} // namespace Ostran::Core
