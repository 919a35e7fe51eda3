/*
 * Pins the defaults, arithmetic, text forms and hashing of the small record types shared across
 * the game. The expected strings are exact, so a change in rounding, suffix or decimal separator
 * shows up here. One test switches the process-wide locale and puts it back before checking its
 * results; the others build a value and compare it directly.
 */
#include <clocale>
#include <locale>
#include <string>

#include <gtest/gtest.h>

#include "Ostran.Core/records/AspectRatio.h"
#include "Ostran.Core/records/OptionRecords.h"
#include "Ostran.Core/records/PopupRequest.h"
#include "Ostran.Core/records/SeedKey.h"
#include "engine/core/Debug.h"

namespace Ostran::Core {
namespace {

TEST(PopupRequest, DefaultsShowTheCloseButtonAndPlayTheSound) {
    const PopupRequest request;
    EXPECT_TRUE(request.showCloseButton);
    EXPECT_TRUE(request.playSound);
    EXPECT_TRUE(request.closeOnClose);
    EXPECT_FALSE(request.autoClose);
    EXPECT_EQ(request.autoCloseSeconds, 0.0f);
    EXPECT_TRUE(request.title.empty());
    EXPECT_TRUE(request.buttons.empty());
    EXPECT_FALSE(request.onClose);
    EXPECT_FALSE(request.linkAction);
}

TEST(AspectRatio, ReducesByTheGreatestCommonDivisorAndLogsIt) {
    Engine::LogCapture capture;
    AspectRatio ratio{1920, 1080};
    // The greatest common divisor of 1920 and 1080 is 120, which leaves 16 and 9.
    ratio.Reduce();
    EXPECT_EQ(ratio, (AspectRatio{16, 9}));
    // The reduction is logged at error level, so one error here is the expected outcome and not a
    // failure.
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 1u);
    EXPECT_EQ(AspectRatio{}, (AspectRatio{1, 1}));
    EXPECT_EQ((AspectRatio{4, 3}).GetHashCode(), (AspectRatio{4, 3}).GetHashCode());
    EXPECT_NE((AspectRatio{4, 3}), (AspectRatio{3, 4}));
    // The greatest common divisor of 0 and 0 is 0, so the reduction would divide by zero.
    AspectRatio zero{0, 0};
    EXPECT_THROW(zero.Reduce(), Engine::DivideByZeroException);
    EXPECT_EQ((AspectRatio{21, 9}).ToString(), "21:9");
}

TEST(ResolutionOption, RefreshRateRoundsToTwoDecimals) {
    // 60000 / 1001 is 59.9400..., which rounds to 59.94; a whole rate such as 144 / 1 prints
    // without decimals.
    EXPECT_FLOAT_EQ(ResolutionOption(1920, 1080, 60000, 1001).RefreshRateHz(), 59.94f);
    EXPECT_EQ(ResolutionOption(1920, 1080, 60000, 1001).ToString(), "1920 x 1080 @ 59.94 Hz");
    EXPECT_EQ(ResolutionOption(2560, 1440, 144, 1).ToString(), "2560 x 1440 @ 144 Hz");
    EXPECT_EQ(ResolutionOption(Engine::Resolution{1280, 720, 60}).ToString(), "1280 x 720 @ 60 Hz");
    EXPECT_EQ(ResolutionOption(Engine::Resolution{1920, 1080, {60000, 1001}}).ToString(), "1920 x 1080 @ 59.94 Hz");
}

TEST(FloatOption, ShowsTwoDecimalsAndTheSuffix) {
    EXPECT_EQ(FloatOption{0.75f}.ToString(), "0.75x");
    EXPECT_EQ(FloatOption{1.0f}.ToString(), "1.00x");
    EXPECT_EQ(FloatOption{-2.5f}.ToString(), "-2.50x");
    // 3.4e38 has 39 digits before the point; the point, two decimals and the suffix bring the text
    // to 43 characters.
    EXPECT_EQ(FloatOption{3.4e38f}.ToString().size(), 43u) << "the largest floats fit";
}

TEST(FloatOption, TextIsTheSameUnderAGermanLocale) {
    const char* german = nullptr;
    // Systems spell the same locale differently, so the first name that can be set is used.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            german = name;
            break;
        }
    }
    if (german == nullptr) {
        GTEST_SKIP() << "no German locale installed (generate one with localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
    }
    const std::locale previous = std::locale::global(std::locale(german));
    // Confirms that C formatting now writes a comma; without that the test would pass without
    // proving anything.
    ASSERT_EQ(std::localeconv()->decimal_point[0], ',');
    const std::string text = FloatOption{0.75f}.ToString();
    const std::string resolution = ResolutionOption(1920, 1080, 60000, 1001).ToString();
    // Both locales go back before the comparisons, so a mismatch cannot leave German formatting to
    // later tests.
    std::setlocale(LC_ALL, "C");
    std::locale::global(previous);
    EXPECT_EQ(text, "0.75x");
    EXPECT_EQ(resolution, "1920 x 1080 @ 59.94 Hz");
}

TEST(SeedKey, SameTextGivesTheSameSeed) {
    EXPECT_EQ(SeedKey("Harbour Town").GetSeed(), SeedKey("Harbour Town").GetSeed());
    EXPECT_NE(SeedKey("Harbour Town").GetSeed(), SeedKey("Harbour town").GetSeed());
    // Pinned: a save made by one build seeds the same city in the next.
    EXPECT_EQ(SeedKey("").GetSeed(), static_cast<int>(2166136261u));
    // 32-bit FNV-1a reference values: "a" and "foobar" are the published test vectors.
    EXPECT_EQ(SeedKey("a").GetSeed(), static_cast<int>(0xe40c292cu));
    EXPECT_EQ(SeedKey("foobar").GetSeed(), static_cast<int>(0xbf9cf968u));
    // A default key has no text at all, unlike the empty text above, which has a valid seed.
    EXPECT_THROW((void)SeedKey().GetSeed(), Engine::NullReferenceException);
}

} // namespace
} // namespace Ostran::Core
