/*
 * Checks VolumeProfile as a container that holds at most one component of a type. Components are
 * added, looked up and removed by type, and Clone makes an independent copy of them together with
 * their flags and active state.
 */
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/render/post/Bloom.h"
#include "engine/render/post/ColorLookup.h"
#include "engine/render/post/Fog.h"
#include "engine/render/post/VolumeProfile.h"

namespace Engine::Tests {
namespace {

TEST(VolumeProfile, AddGetHasRemove) {
    VolumeProfile profile;
    Bloom* found = nullptr;
    EXPECT_FALSE(profile.TryGet(found));
    // A failed lookup leaves the pointer null, so callers can test either the return value or the
    // pointer.
    EXPECT_EQ(found, nullptr);

    Bloom* bloom = profile.Add<Bloom>();
    profile.Add<Fog>();
    EXPECT_TRUE(profile.TryGet(found));
    EXPECT_EQ(found, bloom);
    EXPECT_TRUE(profile.Has<Fog>());
    EXPECT_FALSE(profile.Has<ColorLookup>());
    ASSERT_EQ(profile.components().size(), 2u);
    EXPECT_EQ(profile.components()[0].get(), bloom);

    profile.Remove<Bloom>();
    profile.Remove<ColorLookup>(); // not held: nothing happens
    EXPECT_FALSE(profile.Has<Bloom>());
    EXPECT_TRUE(profile.Has<Fog>());
}

TEST(VolumeProfile, AddSetsEveryFlagAsAskedAndRefusesASecondOfAType) {
    VolumeProfile profile;
    // This pointer is used again after the fog was added, so adding a component must not move the
    // ones already held.
    const Bloom* off = profile.Add<Bloom>(false);
    const Fog* on = profile.Add<Fog>(true);
    for (int i = 0; i < off->parameterCount(); ++i) {
        EXPECT_FALSE(off->parameter(i).overrideState()) << i;
    }
    for (int i = 0; i < on->parameterCount(); ++i) {
        EXPECT_TRUE(on->parameter(i).overrideState()) << i;
    }
    EXPECT_THROW(profile.Add<Bloom>(), InvalidOperationException);
    // The refused second Bloom must leave the profile as it was, with two components.
    EXPECT_EQ(profile.components().size(), 2u);
}

TEST(VolumeProfile, CloneIsDeepAndKeepsFlagsAndActiveState) {
    VolumeProfile profile;
    Bloom* bloom = profile.Add<Bloom>();
    bloom->intensity.Override(2.0f);
    bloom->SetActive(false);

    const auto copy = profile.Clone();
    Bloom* copied = copy->Get<Bloom>();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied, bloom);
    EXPECT_EQ(copied->intensity.value(), 2.0f);
    EXPECT_TRUE(copied->intensity.overrideState());
    // Only intensity was overridden; a copy that raised the flag on its other values would make
    // them take part in blending.
    EXPECT_FALSE(copied->threshold.overrideState());
    EXPECT_FALSE(copied->active());

    // Writing to the copy and then reading the source shows that the two share no parameter: the
    // source keeps 2.
    copied->intensity.SetValue(5.0f);
    EXPECT_EQ(bloom->intensity.value(), 2.0f);
}

} // namespace
} // namespace Engine::Tests
