/*
 * Checks the single parameter values that volume components are made of: a value, an override flag
 * and, for some, a range. SetValue writes the value alone, Override also raises the flag, and
 * BlendTowards moves the value towards another parameter by a weight. The kind of value decides
 * how blending works: floats, colours and vectors are interpolated, while the other kinds tested
 * here switch over as a whole.
 */
#include <gtest/gtest.h>

#include "engine/render/post/DepthOfField.h"
#include "engine/render/post/Tonemapping.h"
#include "engine/render/post/VolumeParameter.h"

namespace Engine::Tests {
namespace {

class Tag final : public Object {
public:
    Tag() : Object("tag") {}
};

TEST(VolumeParameter, SetValueKeepsTheFlagAndOverrideSetsIt) {
    FloatParameter p{1.0f};
    p.SetValue(2.0f);
    EXPECT_FALSE(p.overrideState());
    EXPECT_EQ(p.value(), 2.0f);
    p.Override(3.0f);
    EXPECT_TRUE(p.overrideState());
    EXPECT_EQ(p.value(), 3.0f);
    p.SetOverrideState(false);
    // Writing a value after the flag was cleared must not raise it again.
    p.SetValue(4.0f);
    EXPECT_FALSE(p.overrideState());
}

TEST(VolumeParameter, RangedValuesAreClampedOnEveryWrite) {
    struct Case {
        float in, out;
    };
    // The range belongs to the parameter written to. In the blend the target has no range of its
    // own, so at weight 1 an input of 1.7 arrives unchanged and is cut to 1 by the receiver.
    for (const Case c : {Case{-1.0f, 0.0f}, {0.5f, 0.5f}, {1.7f, 1.0f}}) {
        SCOPED_TRACE(c.in);
        FloatParameter unit{0.2f, 0.0f, 1.0f};
        unit.SetValue(c.in);
        EXPECT_EQ(unit.value(), c.out);
        FloatParameter blended{0.2f, 0.0f, 1.0f};
        blended.BlendTowards(FloatParameter{c.in}, 1.0f);
        EXPECT_EQ(blended.value(), c.out);
    }
    // The constructor clamps its starting value as well, so -5 in the range 1 to 10 begins as 1.
    FloatParameter startsOutside{-5.0f, 1.0f, 10.0f};
    EXPECT_EQ(startsOutside.value(), 1.0f);
    IntParameter count{3, 0, 8};
    count.Override(12);
    EXPECT_EQ(count.value(), 8);
}

TEST(VolumeParameter, FloatsColoursAndVectorsLerpByTheClampedWeight) {
    struct Case {
        float weight, expected;
    };
    // From 2 towards 6 at weight 0.25 gives 2 + 4 * 0.25 = 3. Weight 1.5 acts as 1 and gives 6,
    // and -1 acts as 0 and gives 2.
    for (const Case c : {Case{0.0f, 2.0f}, {0.25f, 3.0f}, {1.0f, 6.0f}, {1.5f, 6.0f}, {-1.0f, 2.0f}}) {
        SCOPED_TRACE(c.weight);
        FloatParameter f{2.0f};
        f.BlendTowards(FloatParameter{6.0f}, c.weight);
        EXPECT_FLOAT_EQ(f.value(), c.expected);

        ColorParameter col{Color(2.0f, 0.0f, 6.0f, 2.0f)};
        col.BlendTowards(ColorParameter{Color(6.0f, 4.0f, 2.0f, 6.0f)}, c.weight);
        EXPECT_FLOAT_EQ(col.value().r, c.expected);
        EXPECT_FLOAT_EQ(col.value().g, c.expected - 2.0f);
        // Blue runs the other way, from 6 down to 2, so it equals 8 minus the expected red: at
        // 0.25 it is 5.
        EXPECT_FLOAT_EQ(col.value().b, 8.0f - c.expected);
        EXPECT_FLOAT_EQ(col.value().a, c.expected);

        Vector3Parameter v{Vector3(2.0f, 2.0f, 6.0f)};
        v.BlendTowards(Vector3Parameter{Vector3(6.0f, 6.0f, 2.0f)}, c.weight);
        EXPECT_FLOAT_EQ(v.value().x, c.expected);
        EXPECT_FLOAT_EQ(v.value().z, 8.0f - c.expected);
    }
}

TEST(VolumeParameter, DiscreteKindsSwitchOnlyAboveWeightZero) {
    Tag texture;
    for (const float weight : {0.0f, 0.001f, 0.5f, 1.0f}) {
        SCOPED_TRACE(weight);
        const bool switches = weight > 0.0f;
        BoolParameter b{false};
        b.BlendTowards(BoolParameter{true}, weight);
        EXPECT_EQ(b.value(), switches);
        // Integers are not interpolated: halfway from 1 to 9 would be 5, but at weight 0.5 the
        // value is already 9.
        IntParameter i{1};
        i.BlendTowards(IntParameter{9}, weight);
        EXPECT_EQ(i.value(), switches ? 9 : 1);
        VolumeParameter<TonemappingMode> mode{TonemappingMode::None};
        mode.BlendTowards(VolumeParameter<TonemappingMode>{TonemappingMode::ACES}, weight);
        EXPECT_EQ(mode.value(), switches ? TonemappingMode::ACES : TonemappingMode::None);
        TextureParameter t{};
        t.BlendTowards(TextureParameter{Ref<Object>(&texture)}, weight);
        EXPECT_EQ(t.value().get(), switches ? &texture : nullptr);
    }
}

TEST(VolumeParameter, TextureReadsNullOnceDestroyed) {
    TextureParameter t{};
    {
        // The inner scope ends the texture's life while the parameter still refers to it; the
        // parameter must then read null and not a dead address.
        Tag texture;
        t.Override(&texture);
        EXPECT_NE(t.value().get(), nullptr);
    }
    EXPECT_EQ(t.value().get(), nullptr);
}

} // namespace
} // namespace Engine::Tests
