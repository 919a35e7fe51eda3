/*
 * Checks how VolumeManager::Update turns the volumes alive in the scene into one set of blended
 * post-processing values in a VolumeStack. The tests build volumes through GameObject::Create, put
 * overrides in their profiles, call Update and read the result back with stack.Get or
 * stack.IsPresent. Update takes no list of volumes, so they reach it through shared engine state,
 * which the fixture resets before and after a test. The stack serves several updates in a row, so
 * a result must not depend on what the previous update left in it.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/render/post/Bloom.h"
#include "engine/render/post/ColorAdjustments.h"
#include "engine/render/post/ColorLookup.h"
#include "engine/render/post/Fog.h"
#include "engine/render/post/Volume.h"
#include "engine/render/post/VolumeManager.h"
#include "engine/render/post/VolumeStack.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Lifecycle.h"

namespace Engine::Tests {
namespace {

// A bare Object is enough as a lookup texture here, because the test compares only its address.
class Tag final : public Object {
public:
    Tag() : Object("lut") {}
};

class VolumeManagerTest : public ::testing::Test {
protected:
    // Volumes left over from an earlier test would blend into this one, since Update finds them
    // without being told about them.
    void SetUp() override { Lifecycle::ResetAll(); }
    void TearDown() override { Lifecycle::ResetAll(); }

    // A global volume whose own profile overrides post exposure.
    static Volume* ExposureVolume(float priority, float weight, float exposure) {
        auto* volume = GameObject::Create("volume")->AddComponent<Volume>();
        volume->SetPriority(priority);
        volume->SetWeight(weight);
        volume->profile()->Add<ColorAdjustments>()->postExposure.Override(exposure);
        return volume;
    }
    float BlendedExposure() {
        VolumeManager::Update(stack);
        return stack.Get<ColorAdjustments>().postExposure.value();
    }

    VolumeStack stack;
};

TEST_F(VolumeManagerTest, WithoutVolumesEveryComponentHasItsDefaults) {
    VolumeManager::Update(stack);
    EXPECT_EQ(stack.Get<Bloom>().intensity.value(), 0.0f);
    EXPECT_EQ(stack.Get<Bloom>().threshold.value(), 0.9f);
    EXPECT_EQ(stack.Get<ColorAdjustments>().postExposure.value(), 0.0f);
    EXPECT_EQ(stack.Get<Fog>().density.value(), 10.0f);
    // Presence is separate from the values: density reads a non-zero 10 by default, yet without a
    // contributing volume the fog does not count as present.
    EXPECT_FALSE(stack.IsPresent<Fog>());
}

// The strong volume is created first on purpose: blending in creation order would end at 1 instead
// of 3.
TEST_F(VolumeManagerTest, HigherPriorityBlendsLastWhateverTheCreationOrder) {
    ExposureVolume(100.0f, 1.0f, 3.0f);
    ExposureVolume(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(BlendedExposure(), 3.0f);
}

// At full weight the last volume blended replaces the value, so the result 2 shows that the later
// one of two equals comes last.
TEST_F(VolumeManagerTest, EqualPrioritiesBlendInCreationOrder) {
    ExposureVolume(5.0f, 1.0f, 1.0f);
    ExposureVolume(5.0f, 1.0f, 2.0f);
    EXPECT_EQ(BlendedExposure(), 2.0f);
}

TEST_F(VolumeManagerTest, EachVolumeLerpsFromWhatLowerOnesGaveByItsClampedWeight) {
    struct Case {
        float lowWeight, highWeight, expected;
    };
    // low: exposure 4 at priority 0; high: exposure 8 at priority 1. Default 0.
    for (const Case c : {Case{1.0f, 0.5f, 6.0f},
                         {0.25f, 0.0f, 1.0f},
                         {0.5f, 0.5f, 5.0f},
                         {0.0f, 0.25f, 2.0f},
                         {2.0f, -1.0f, 4.0f},
                         {0.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.lowWeight << " " << c.highWeight);
        // SetUp runs once for the whole test, so the volumes of the previous case have to be
        // dropped here.
        Lifecycle::ResetAll();
        ExposureVolume(0.0f, c.lowWeight, 4.0f);
        ExposureVolume(1.0f, c.highWeight, 8.0f);
        EXPECT_FLOAT_EQ(BlendedExposure(), c.expected);
    }
}

TEST_F(VolumeManagerTest, ParametersWithoutTheFlagLeaveLowerValues) {
    ExposureVolume(0.0f, 1.0f, 2.0f)->profile()->Get<ColorAdjustments>()->saturation.Override(-50.0f);
    // The top volume has full weight, so any parameter it still took part in would show 7 or 80 in
    // the result.
    Volume* top = ExposureVolume(1.0f, 1.0f, 7.0f);
    ColorAdjustments* adjust = top->profile()->Get<ColorAdjustments>();
    adjust->postExposure.SetOverrideState(false);
    adjust->saturation.SetValue(80.0f); // value without flag: ignored
    VolumeManager::Update(stack);
    EXPECT_EQ(stack.Get<ColorAdjustments>().postExposure.value(), 2.0f);
    EXPECT_EQ(stack.Get<ColorAdjustments>().saturation.value(), -50.0f);
}

// A texture cannot be mixed, so even weight 0.01 shows it fully, while weight 0 leaves both the
// value and the presence at their defaults.
TEST_F(VolumeManagerTest, TextureSwitchesOnlyAboveWeightZero) {
    Tag lut;
    auto* volume = GameObject::Create("look")->AddComponent<Volume>();
    volume->profile()->Add<ColorLookup>()->texture.Override(&lut);
    for (const float weight : {0.0f, 0.01f, 1.0f}) {
        SCOPED_TRACE(weight);
        volume->SetWeight(weight);
        VolumeManager::Update(stack);
        EXPECT_EQ(stack.Get<ColorLookup>().texture.value().get(), weight > 0.0f ? &lut : nullptr);
        EXPECT_EQ(stack.IsPresent<ColorLookup>(), weight > 0.0f);
    }
}

TEST_F(VolumeManagerTest, VolumesThatDoNotContributeAreSkipped) {
    struct Case {
        const char* what;
        void (*apply)(Volume&);
    };
    // Captureless lambdas convert to plain function pointers, which lets one table hold the
    // different ways to take a volume out of the blend.
    const Case cases[] = {
        {"disabled", [](Volume& v) { v.SetEnabled(false); }},
        {"inactive object", [](Volume& v) { v.gameObject().SetActive(false); }},
        {"not global", [](Volume& v) { v.SetIsGlobal(false); }},
        {"inactive component", [](Volume& v) { v.profile()->Get<ColorAdjustments>()->SetActive(false); }},
        {"no profile", [](Volume& v) { v.SetProfile(nullptr); }},
        {"destroyed", [](Volume& v) { DestroyImmediate(&v); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lifecycle::ResetAll();
        ExposureVolume(0.0f, 1.0f, 1.0f);
        // The changed volume has the higher priority and full weight, so the result would be 5 if
        // it still counted; 1 means only the lower volume was blended.
        c.apply(*ExposureVolume(1.0f, 1.0f, 5.0f));
        EXPECT_EQ(BlendedExposure(), 1.0f);
    }
}

TEST_F(VolumeManagerTest, PresenceFollowsContributingComponentsEvenWithoutOverrides) {
    auto* volume = GameObject::Create("fog")->AddComponent<Volume>();
    // Passing false leaves the override flags off, so the fog counts as present while none of its
    // values change.
    volume->profile()->Add<Fog>(false);
    VolumeManager::Update(stack);
    EXPECT_TRUE(stack.IsPresent<Fog>());
    EXPECT_FALSE(stack.IsPresent<Bloom>());
    volume->SetEnabled(false);
    VolumeManager::Update(stack);
    EXPECT_FALSE(stack.IsPresent<Fog>());
}

TEST_F(VolumeManagerTest, OwnProfileStartsAsACopyOfTheSharedOne) {
    auto shared = std::make_shared<VolumeProfile>();
    shared->Add<ColorAdjustments>()->postExposure.Override(2.0f);
    auto* a = GameObject::Create("a")->AddComponent<Volume>();
    auto* b = GameObject::Create("b")->AddComponent<Volume>();
    a->SetSharedProfile(shared);
    b->SetSharedProfile(shared);
    EXPECT_EQ(BlendedExposure(), 2.0f);

    // The first call to profile() copies the shared profile, flags included, so SetValue is enough
    // here: the override flag is already on in the copy.
    a->profile()->Get<ColorAdjustments>()->postExposure.SetValue(3.0f); // a's copy only
    EXPECT_EQ(shared->Get<ColorAdjustments>()->postExposure.value(), 2.0f);
    // Both volumes had the same priority and b was created later, so b would blend last and give
    // 2. Lowering b puts a's 3 on top.
    b->SetPriority(-1.0f);
    EXPECT_EQ(BlendedExposure(), 3.0f);
}

TEST_F(VolumeManagerTest, InstantiatedCopyKeepsTheProfileItWasCopiedWith) {
    Volume* main = ExposureVolume(99.0f, 1.0f, 1.0f);
    const auto before = main->profile();
    GameObject* copyObject = Instantiate(main->gameObject());
    auto* copy = copyObject->GetComponent<Volume>();
    ASSERT_NE(copy, nullptr);
    // Instantiating copies the reference to the profile and not its contents, so both volumes
    // point at the same object until one of them is given another.
    EXPECT_EQ(copy->profile(), before);
    EXPECT_EQ(copy->priority(), 99.0f);

    main->SetProfile(std::make_shared<VolumeProfile>());
    EXPECT_EQ(copy->profile(), before);
    EXPECT_EQ(BlendedExposure(), 1.0f); // the copy still shows the replaced look
    DestroyImmediate(copyObject);
    // The original is still alive but now has an empty profile, so with the copy gone only the
    // default 0 remains.
    EXPECT_EQ(BlendedExposure(), 0.0f);
}

} // namespace
} // namespace Engine::Tests
