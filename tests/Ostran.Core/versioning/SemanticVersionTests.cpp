/*
 * Checks how semantic versions are read, printed, ordered and hashed, with wildcards and
 * prerelease labels among them. Versions mostly come from text through a small helper, and the
 * throwing Parse is tested beside TryParse, which reports failure by its return value. Equality
 * and hash cover different parts: build metadata is ignored by the first and counted by the
 * second. The comparison operators go through a comparer shared by the whole process, so the test
 * that replaces it has to put the original back.
 */
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "Ostran.Core/versioning/SemanticVersion.h"
#include "engine/core/Exceptions.h"

namespace Ostran::Core {
namespace {

SemanticVersion V(const char* text) {
    return SemanticVersion::Parse(text);
}

TEST(SemanticVersion, OrdersByPartsThenPrereleaseLabels) {
    struct Case {
        const char* lower;
        const char* higher;
    };
    // Numeric parts and labels compare as numbers, so 2 comes before 10 and 11. A prerelease ranks
    // below its release, a longer label list above the list it extends, and a numeric label below
    // one with letters.
    const Case cases[] = {
        {"1.2.3", "1.2.10"},
        {"1.2.3-alpha", "1.2.3"},
        {"1.2.3-alpha", "1.2.3-alpha.1"},
        {"1.2.3-alpha.1", "1.2.3-alpha.beta"},
        {"1.2.3-beta.2", "1.2.3-beta.11"},
        {"0.9.9", "1.0.0"},
        {"1.2.3-1", "1.2.3-a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lower) + " < " + c.higher);
        EXPECT_TRUE(V(c.lower) < V(c.higher));
        EXPECT_TRUE(V(c.higher) > V(c.lower));
        EXPECT_FALSE(V(c.lower) == V(c.higher));
        EXPECT_TRUE(V(c.lower) <= V(c.higher));
        EXPECT_FALSE(V(c.lower) >= V(c.higher));
    }
}

TEST(SemanticVersion, EqualityIgnoresCaseOfLabelsAndBuildMetadata) {
    EXPECT_TRUE(V("1.2.3-RC.1") == V("1.2.3-rc.1"));
    EXPECT_TRUE(V("1.2.3+build.1") == V("1.2.3+build.2"));
    EXPECT_EQ(V("1.2.3+build.1").CompareTo(nullptr), 1);
}

TEST(SemanticVersion, WildcardsMatchAnyValueOfTheirPart) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // The sign is seen from the first version. "1.2.*" matches the patch of "1.2.3-beta" but
    // carries no label itself, so it ranks above it as a release would. "1.2.3-*" matches any
    // label but needs one, so it stays below plain "1.2.3".
    const Case cases[] = {
        {"1.*", "1.0.0", 0},    {"1.*", "1.9.9", 0},        {"1.*", "2.0.0", -1},          {"*", "7.3.1", 0},
        {"*", "0.0.0", 0},      {"1.2.*", "1.2.3-beta", 1}, {"1.2.3-*", "1.2.3-alpha", 0}, {"1.2.3-*", "1.2.3", -1},
        {"1.2.*", "1.3.0", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        // CompareTo takes a pointer; the temporary unique_ptr lives until the end of this
        // statement, which is long enough for the call.
        const int result = V(c.a).CompareTo(std::make_unique<SemanticVersion>(V(c.b)).get());
        // Reduces the result to its sign, so the test does not depend on its size: 5 would give 1
        // - 0 = 1.
        EXPECT_EQ((result > 0) - (result < 0), c.expected);
    }
    EXPECT_TRUE(V("1.*").IsWildcard());
    EXPECT_TRUE(V("1.2.3-*").IsWildcard());
    EXPECT_FALSE(V("1.2.3-beta").IsWildcard());
}

TEST(SemanticVersion, MissingVersionsCompareBelowEveryVersion) {
    SemanticVersionComparer comparer;
    const SemanticVersion one = SemanticVersion::One();
    EXPECT_EQ(comparer.Compare(nullptr, nullptr), 0);
    EXPECT_EQ(comparer.Compare(nullptr, &one), -1);
    EXPECT_EQ(comparer.Compare(&one, nullptr), 1);
    EXPECT_TRUE(comparer.Equals(nullptr, nullptr));
    EXPECT_FALSE(comparer.Equals(&one, nullptr));
}

TEST(SemanticVersion, TryParseRefusesInvalidTextsWithoutThrowing) {
    struct Case {
        const char* text;
        bool valid;
    };
    // A version needs three parts unless a wildcard ends it: "1.2" fails, "1.2.*" passes. Nothing
    // may follow a wildcard part, neither a number nor a label. Spaces are not trimmed, and empty
    // labels or parts too large for the number type are refused.
    const Case cases[] = {
        {"1.2.3", true},
        {"1.2.3-beta.1+exp.7", true},
        {"1.*", true},
        {"1.2.*", true},
        {"*", true},
        {"1.2.3-*", true},
        {"1", false},
        {"1.2", false},
        {"1.*.3", false},
        {"1.2.*-beta", false},
        {"", false},
        {" ", false},
        {"99999999999.0.0", false},
        {"1.2.3-", false},
        {"1.2.3-a..b", false},
        {"1.2.3+", false},
        {"v1.2.3", false},
        {"1.2.3 ", false},
        {"-1.0.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<SemanticVersion> version;
        EXPECT_EQ(SemanticVersion::TryParse(c.text, version), c.valid);
        EXPECT_EQ(version.has_value(), c.valid);
    }
}

TEST(SemanticVersion, ParseRaisesArgumentErrors) {
    EXPECT_THROW((void)SemanticVersion::Parse("   "), Engine::ArgumentException);
    EXPECT_THROW((void)SemanticVersion::Parse("1.*.3"), Engine::ArgumentException);
    // This is 2 to the power 32, which would wrap to 0 in 32 bits and pass as 0.0.0 without a
    // range check.
    EXPECT_THROW((void)SemanticVersion::Parse("4294967296.0.0"), Engine::ArgumentException);
    // The constructor keeps the parser's rules: nullopt is a wildcard part, so this is "1.*.3"
    // again.
    EXPECT_THROW(SemanticVersion(1, std::nullopt, 3), Engine::ArgumentException);
    EXPECT_THROW(SemanticVersion(-1, 0, 0), Engine::ArgumentException);
}

TEST(SemanticVersion, TextFormRoundTrips) {
    for (const char* text : {"1.2.3", "1.2.3-beta.1", "1.2.3-beta.1+exp.7", "1.2.*", "1.*", "*", "0.0.0-x-y"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(V(text).ToString(), text);
    }
    // Two wildcard parts print as a single star, not as "1.*.*".
    EXPECT_EQ(SemanticVersion(1, std::nullopt, std::nullopt).ToString(), "1.*");
    EXPECT_EQ(SemanticVersion::One().ToString(), "1.0.0");
    EXPECT_EQ(SemanticVersion(1, 2, 3, "", "*").Build(), "");
}

TEST(SemanticVersion, FromFourPartNumbers) {
    // A third number that is not given becomes 0; a fourth one becomes build metadata, here "+9".
    EXPECT_EQ(SemanticVersion::FromVersion({2, 5}).ToString(), "2.5.0");
    EXPECT_EQ(SemanticVersion::FromVersion({2, 5, 7, 9}).ToString(), "2.5.7+9");
}

TEST(SemanticVersion, HashCoversTheWholeVersion) {
    EXPECT_EQ(V("1.2.3-RC").GetHashCode(), V("1.2.3-rc").GetHashCode());
    EXPECT_NE(V("1.2.3+a").GetHashCode(), V("1.2.3+b").GetHashCode());
    // Each step multiplies by 397 and then mixes in the next part with xor: 1 gives 397, with 2 it
    // is 399, times 397 is 158403, with 3 it is 158400. The last two factors stand for the absent
    // label and build. The arithmetic is unsigned because the product outgrows 32 bits and has to
    // wrap.
    EXPECT_EQ(V("1.2.3").GetHashCode(), static_cast<int32_t>(((1u * 397u ^ 2u) * 397u ^ 3u) * 397u * 397u));
}

TEST(SemanticVersion, ComparerHashesThroughTheVersion) {
    const SemanticVersionComparer comparer;
    const SemanticVersion version = V("1.2.3-beta+7");
    EXPECT_EQ(comparer.GetHashCode(&version), version.GetHashCode());
    // Unlike Compare and Equals, hashing does not accept null.
    EXPECT_THROW((void)comparer.GetHashCode(nullptr), Engine::NullReferenceException);
}

TEST(SemanticVersion, ConvertsFromTextAsParseDoes) {
    // Initialising with = compiles only while these conversions stay implicit, and the comparisons
    // with plain text below rely on the same thing.
    const SemanticVersion fromLiteral = "1.2.3-rc.1";
    const SemanticVersion fromString = std::string("2.*");
    const SemanticVersion fromView = std::string_view("1.2.3-rc.1+b");
    EXPECT_EQ(fromLiteral.ToString(), "1.2.3-rc.1");
    EXPECT_EQ(fromString.ToString(), "2.*");
    EXPECT_EQ(fromView.Build(), "b");
    EXPECT_TRUE(V("2.0.0") < "2.0.1");
    EXPECT_TRUE(fromString == "2.9.0");
    const char* none = nullptr;
    for (const char* text : {"", "  ", "1.*.3", "v1", none}) {
        SCOPED_TRACE(text == nullptr ? "null" : text);
        // The braces matter: written as SemanticVersion(text); this statement would declare a new
        // variable named text instead of converting the loop's.
        EXPECT_THROW(SemanticVersion{text}, Engine::ArgumentException);
    }
}

TEST(SemanticVersion, ReplaceableComparer) {
    // Hands its arguments to the base comparer in swapped order, which turns every ordering
    // around.
    struct Reversed : SemanticVersionComparer {
        int Compare(const SemanticVersion* x, const SemanticVersion* y) const override {
            return SemanticVersionComparer::Compare(y, x);
        }
    };
    const auto original = SemanticVersion::Comparer();
    SemanticVersion::SetComparer(std::make_shared<Reversed>());
    EXPECT_TRUE(V("2.0.0") < V("1.0.0"));
    // Setting null is accepted; the failure comes only when two versions are compared.
    SemanticVersion::SetComparer(nullptr);
    EXPECT_THROW((void)(V("2.0.0") < V("1.0.0")), Engine::NullReferenceException);
    // Without this, later comparisons in the same process would keep throwing.
    SemanticVersion::SetComparer(original);
    EXPECT_TRUE(V("1.0.0") < V("2.0.0"));
}

} // namespace
} // namespace Ostran::Core
