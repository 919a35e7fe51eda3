/*
 * Checks VolumeStack::Blend when it is handed the list from Volume::all(), and the parameter
 * ranges of two components. AddVolume creates a volume with a profile owned by the fixture, and
 * Exposure blends the current volumes and reads one value back. Blending starts from the defaults
 * on each call, so the tests change a volume and simply call Exposure again on the same stack.
 */
#include "engine/render/post/VolumeStack.h"

#include <gtest/gtest.h>

#include "engine/image/Texture2D.h"
#include "engine/render/post/Overrides.h"
#include "engine/render/post/Volume.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace Engine {
namespace {

class VolumeStackTest : public ::testing::Test {
protected:
    void SetUp() override { Lifecycle::ResetAll(); }
    void TearDown() override { Lifecycle::ResetAll(); }

    Volume* AddVolume(float priority, float weight, float exposure) {
        // The volume gets only a raw pointer, so the fixture has to own the profile for as long as
        // the volume may be blended. Holding it by unique_ptr keeps its address fixed when the
        // vector grows.
        profiles.push_back(std::make_unique<VolumeProfile>());
        profiles.back()->Add<ColorAdjustments>()->postExposure.Override(exposure);
        auto* volume = GameObject::Create("Volume")->AddComponent<Volume>();
        volume->SetPriority(priority);
        volume->SetWeight(weight);
        volume->SetSharedProfile(profiles.back().get());
        return volume;
    }
    float Exposure() {
        stack.Blend(Volume::all());
        return stack.Get<ColorAdjustments>().postExposure.value();
    }

    // TearDown runs before the members are destroyed, so the scene is reset while these profiles
    // still exist.
    std::vector<std::unique_ptr<VolumeProfile>> profiles;
    VolumeStack stack;
};

TEST_F(VolumeStackTest, VolumesBlendInAscendingPriorityByWeight) {
    struct Case {
        float lowPriority, highPriority;
        float expected;
    };
    // Volume A sets +1 at full weight, volume B sets +3 at half weight.
    for (const Case c : {Case{0, 10, 2.0f}, Case{10, 0, 1.0f}}) {
        SCOPED_TRACE(c.expected);
        Lifecycle::ResetAll();
        AddVolume(c.lowPriority, 1.0f, 1.0f);
        AddVolume(c.highPriority, 0.5f, 3.0f);
        EXPECT_FLOAT_EQ(Exposure(), c.expected);
    }
}

TEST_F(VolumeStackTest, OnlyOverriddenParametersOfLiveVolumesCount) {
    Volume* volume = AddVolume(0, 1, 2);
    ColorAdjustments* adjustments = nullptr;
    ASSERT_TRUE(volume->sharedProfile()->TryGet(adjustments));
    adjustments->contrast.SetValue(50); // set but not overridden
    EXPECT_FLOAT_EQ(Exposure(), 2);
    EXPECT_FLOAT_EQ(stack.Get<ColorAdjustments>().contrast.value(), 0);

    // A quarter of the way from the default 0 to 2 is 0.5. Starting from the previous result of 2
    // would have given 2 again.
    volume->SetWeight(0.25f);
    EXPECT_FLOAT_EQ(Exposure(), 0.5f);
    volume->SetWeight(7);
    EXPECT_FLOAT_EQ(Exposure(), 2) << "weights are clamped to 1";
    adjustments->SetActive(false);
    EXPECT_FLOAT_EQ(Exposure(), 0);
    adjustments->SetActive(true);
    volume->SetEnabled(false);
    EXPECT_FLOAT_EQ(Exposure(), 0) << "back to the defaults";
}

TEST_F(VolumeStackTest, TexturesSwitchAsSoonAsTheWeightIsAboveZero) {
    Texture2D lut(256, 16);
    VolumeProfile profile;
    auto* lookup = profile.Add<ColorLookup>();
    lookup->texture.Override(Ref<Object>(&lut));
    lookup->contribution.Override(1.0f);
    auto* volume = GameObject::Create("Volume")->AddComponent<Volume>();
    volume->SetSharedProfile(&profile);
    for (const float weight : {0.0f, 0.01f}) {
        volume->SetWeight(weight);
        stack.Blend(Volume::all());
        const ColorLookup& blended = stack.Get<ColorLookup>();
        EXPECT_EQ(blended.texture.value().get(), weight > 0 ? &lut : nullptr);
        // Unlike the texture, contribution is interpolated from 0 to 1, so it equals the weight
        // itself.
        EXPECT_FLOAT_EQ(blended.contribution.value(), weight);
    }
}

TEST_F(VolumeStackTest, AVolumesOwnProfileIsACopy) {
    Volume* volume = AddVolume(0, 1, 1);
    VolumeProfile* shared = volume->sharedProfile();
    VolumeProfile* own = volume->profile();
    ASSERT_NE(own, shared);
    // The copy is made once; later calls must return the same object, or edits made through an
    // earlier pointer would be lost.
    EXPECT_EQ(volume->profile(), own);
    ColorAdjustments* copy = nullptr;
    ASSERT_TRUE(own->TryGet(copy));
    copy->postExposure.Override(4);
    ColorAdjustments* original = nullptr;
    ASSERT_TRUE(shared->TryGet(original));
    EXPECT_FLOAT_EQ(original->postExposure.value(), 1);
    // Once the volume has its own profile, blending reads that one and not the shared profile,
    // which still says 1.
    EXPECT_FLOAT_EQ(Exposure(), 4);
    EXPECT_THROW(own->Add<ColorAdjustments>(), InvalidOperationException);
}

TEST(VolumeParameter, ClampedValuesStayInRange) {
    Bloom bloom;
    bloom.scatter.Override(3);
    bloom.threshold.SetValue(-1);
    EXPECT_FLOAT_EQ(bloom.scatter.value(), 1);
    EXPECT_FLOAT_EQ(bloom.threshold.value(), 0);
    VolumetricFog fog;
    EXPECT_FLOAT_EQ(fog.curve.value(), 10);
    // A value below the minimum is raised to it, and the override flag is set all the same.
    fog.range.Override(0.2f);
    EXPECT_FLOAT_EQ(fog.range.value(), 1) << "the range has a minimum of 1";
    EXPECT_TRUE(fog.range.overrideState());
}

} // namespace
} // namespace Engine
