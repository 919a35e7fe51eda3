/*
 * Checks that a refresh rate kept as a fraction yields its exact value and a whole number of
 * hertz.
 */
#include <gtest/gtest.h>

#include "engine/platform/Resolution.h"

namespace Engine {
namespace {

TEST(RefreshRate, KeepsTheExactRateAndRoundsToWholeHertzHalfEven) {
    struct Case {
        RefreshRate rate;
        double hertz;
        int rounded;
    };
    // Both 59.5 and 60.5 round to 60, the even neighbour. A zero denominator gives 0 instead of a
    // division.
    for (const Case& c :
         {Case{{60000, 1001}, 60000.0 / 1001.0, 60}, Case{{144, 1}, 144.0, 144}, Case{{119880, 1000}, 119.88, 120},
          Case{{59500, 1000}, 59.5, 60}, Case{{60500, 1000}, 60.5, 60}, Case{{0, 1}, 0.0, 0}, Case{{60, 0}, 0.0, 0}}) {
        SCOPED_TRACE(std::to_string(c.rate.numerator) + "/" + std::to_string(c.rate.denominator));
        EXPECT_DOUBLE_EQ(c.rate.value(), c.hertz);
        EXPECT_EQ(c.rate.RoundedHertz(), c.rounded);
    }
    // A plain 60 becomes the fraction 60/1.
    const Resolution sixty{1920, 1080, 60};
    EXPECT_EQ(sixty.refreshRate, (RefreshRate{60, 1}));
}

} // namespace
} // namespace Engine
