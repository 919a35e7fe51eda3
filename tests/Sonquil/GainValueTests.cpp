/*
 * Pins down how volumes are stored and compared: where clamping happens, how NaN is ordered, and
 * which lookups log. GainValue and MixValue are tested alone, then HubGains shows the clamping
 * that a bus volume gets before it reaches its gain.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "Sonquil/GainValue.h"
#include "Sonquil/HubGains.h"
#include "Sonquil/MixValue.h"
#include "engine/core/Debug.h"

namespace Sonquil::Tests {

using Engine::LogCapture;
using Engine::LogType;

TEST(GainValue, ClampsOnlyWhenMade) {
    GainValue gain(1.7f, "loud");
    EXPECT_EQ(gain.initial(), 1.0f);
    EXPECT_EQ(gain.current(), 1.0f);
    // The constructor clamps to 0..1 but this setter does not, so a caller that needs the range
    // has to clamp first. The initial value is not affected.
    gain.SetCurrent(1.7f);
    EXPECT_EQ(gain.current(), 1.7f);
    EXPECT_EQ(gain.initial(), 1.0f);
    EXPECT_EQ(GainValue(-0.5f).current(), 0.0f);
}

TEST(GainValue, ComparesWithNoneAndByCurrentValue) {
    GainValue a(0.5f);
    GainValue b(0.25f);
    EXPECT_TRUE(a > nullptr);
    EXPECT_TRUE(a >= nullptr);
    EXPECT_FALSE(a < nullptr);
    EXPECT_FALSE(a <= nullptr);
    EXPECT_TRUE(a > &b);
    EXPECT_TRUE(b < &a);
    b.SetCurrent(0.5f);
    EXPECT_TRUE(a >= &b);
    EXPECT_TRUE(a <= &b);
    // Plain float comparison with NaN is always false. Here NaN counts as lower than any number
    // tested and equal to itself, which keeps the ordering consistent.
    b.SetCurrent(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(b < &a);
    EXPECT_EQ(b.CompareTo(&b), 0);
}

TEST(MixValue, ComparesAndHashesByValueOnly) {
    const MixValue a(0.5f, "first");
    const MixValue b(0.5f, "second");
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<MixValue>{}(a), std::hash<MixValue>{}(b));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN and -NaN differ in their sign bit, so hashing raw bits would give equal values different
    // hashes and break hashed containers.
    EXPECT_EQ(MixValue(nan), MixValue(-nan));
    EXPECT_EQ(std::hash<MixValue>{}(MixValue(nan)), std::hash<MixValue>{}(MixValue(-nan)));
    EXPECT_LT(MixValue(0.2f), a);

    const MixValue converted = 0.25f;
    EXPECT_EQ(converted.value, 0.25f);
    EXPECT_EQ(converted.name, MixValue::DefaultName);
    EXPECT_EQ(MixValue(3.0f).GainFactor(), 3.0f); // not clamped
}

TEST(HubGains, SetsBusVolumesClampedAndIgnoresTheBusWithoutGain) {
    HubGains gains;
    struct Case {
        float volume, stored;
    };
    for (const Case c : {Case{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}}) {
        SCOPED_TRACE(c.volume);
        gains.SetBusVolume(AudioBus::Bus2, c.volume);
        EXPECT_FLOAT_EQ(gains.GetBus(AudioBus::Bus2)->current(), c.stored);
    }
    // Writing to Bus2 leaves its neighbour at the default of 1.
    EXPECT_EQ(gains.GetBus(AudioBus::Bus1)->current(), 1.0f);

    LogCapture capture;
    // Setting a volume on None is silently ignored, while asking for its gain logs one error and
    // gives null. The setter must therefore not reach the logging lookup.
    gains.SetBusVolume(AudioBus::None, 0.1f);
    EXPECT_EQ(capture.Entries().size(), 0u);
    EXPECT_EQ(gains.GetBus(AudioBus::None), nullptr);
    EXPECT_EQ(capture.Count(LogType::Error), 1u);
}

} // namespace Sonquil::Tests
