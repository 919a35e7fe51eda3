/*
 * Evaluates modulators against fixed parameter sources and checks the value each target receives.
 * A Modulator passes the work to its source: a constant, a curve over a parameter, a combination
 * of children, or a binding to a ModulatorAsset that holds a modulator itself. When a source
 * cannot answer, the target's neutral value comes out, 1 for volume and pitch and 0 for pan, so
 * most failure checks look for that. Copying and retargeting are tested too, because they decide
 * whether a constant, curve or bound asset survives. ParameterSet, which supplies parameters by
 * id, is covered last.
 */
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/Modulator.h"
#include "Sonquil/ModulatorAsset.h"
#include "Sonquil/ParameterSet.h"
#include "engine/core/Debug.h"

namespace Sonquil {

namespace {

using T = ModulatorTarget;
using K = ModulatorKind;

// Answers a fixed list of parameters.
class FixedParameters final : public IParameterSource {
public:
    explicit FixedParameters(std::vector<ParameterValue> values) : known(std::move(values)) {}
    [[nodiscard]] std::string ParameterSourceName() const override { return "fixed"; }
    // The first entry with the id wins. When none matches, `value` is left as the caller set it.
    bool TryGetParameter(ParameterId id, float& value) override {
        for (const ParameterValue& p : known) {
            if (p.id == id) {
                value = p.value;
                return true;
            }
        }
        return false;
    }

private:
    std::vector<ParameterValue> known;
};

// The constructor clamps the value to the target's range, so the modulator may hold something
// other than the number passed in.
std::unique_ptr<Modulator> Constant(T target, float value) {
    return std::make_unique<Modulator>(K::Constant, target, value);
}

// A combination of constant children.
Modulator Combine(K operation, T target, std::vector<std::unique_ptr<Modulator>> children) {
    // The source is handed in ready-made and decides the result; the kind given beside it does not
    // select the operation. This also lets a test pass an operation number that has no meaning.
    return Modulator(K::Binding, target, 1.0f, std::make_unique<CombineSource>(operation, target, std::move(children)));
}

} // namespace

TEST(Modulator, ConstantsAndCurvesClampToTheirTarget) {
    struct Case {
        T target;
        float in, out;
    };
    // The ranges are not all closed: pitch has a floor of 0.1 but lets 7 through. A target number
    // without a range, such as 55, passes its value on unchanged.
    for (const Case c : {Case{T::Pitch, 0.05f, 0.1f},
                         {T::Pitch, 7.0f, 7.0f},
                         {T::Spread, 400.0f, 360.0f},
                         {T::Pan, -3.0f, -1.0f},
                         {T::Volume, 1.7f, 1.0f},
                         {T::SpatialBlend, -0.2f, 0.0f},
                         {static_cast<T>(55), 9.0f, 9.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.target));
        const ModulatedValue v = Constant(c.target, c.in)->Evaluate(nullptr);
        EXPECT_EQ(v.target, c.target);
        EXPECT_FLOAT_EQ(v.value, c.out);
    }
    FixedParameters distance({{ParameterId::ListenerDistance, 0.25f}});
    FixedParameters far({{ParameterId::ListenerDistance, 1.7f}});
    // Knows no parameter at all, which forces the curve onto its neutral value: 1 for volume, 0
    // for pan.
    FixedParameters nothing({});
    const Modulator curve(K::ParameterCurve, T::Volume);
    EXPECT_FLOAT_EQ(curve.Evaluate(&distance).value, 0.25f) << "the new curve runs straight from 0 to 1";
    EXPECT_FLOAT_EQ(curve.Evaluate(&far).value, 1.0f) << "clamped to the volume range";
    EXPECT_FLOAT_EQ(curve.Evaluate(&nothing).value, 1.0f) << "unanswered: the neutral volume";
    EXPECT_FLOAT_EQ(Modulator(K::ParameterCurve, T::Pan).Evaluate(&nothing).value, 0.0f);
}

TEST(Modulator, CombinationsUseOnlyChildrenOfTheirTarget) {
    struct Case {
        const char* what;
        K operation;
        T target;
        std::vector<std::pair<T, float>> children;
        float result;
    };
    // Min starts from the largest float and lowers it per matching child. With no match that start
    // value comes out as it is, not the neutral volume.
    const float most = std::numeric_limits<float>::max();
    // Children of another target are left out, so 0.5 with a pitch child stays 0.5. Add does not
    // clamp: 0.8 + 0.7 gives 1.5. Max starts at 0, which beats -0.5 and -0.3. Subtract needs two
    // matching children, as in 0.8 - 0.3 = 0.5; otherwise it gives the neutral value, 1 for volume
    // and 0 for pan.
    const std::vector<Case> cases{
        {"multiply", K::Multiply, T::Volume, {{T::Volume, 0.5f}, {T::Volume, 0.5f}}, 0.25f},
        {"multiply skips a pitch child", K::Multiply, T::Volume, {{T::Volume, 0.5f}, {T::Pitch, 3.0f}}, 0.5f},
        {"add is not clamped", K::Add, T::Volume, {{T::Volume, 0.8f}, {T::Volume, 0.7f}}, 1.5f},
        {"min without a match", K::Min, T::Volume, {{T::Pitch, 2.0f}, {T::Pan, 0.5f}}, most},
        {"max never below 0", K::Max, T::Pan, {{T::Pan, -0.5f}, {T::Pan, -0.3f}}, 0.0f},
        {"subtract", K::Subtract, T::Volume, {{T::Volume, 0.8f}, {T::Volume, 0.3f}}, 0.5f},
        {"subtract with a mismatch", K::Subtract, T::Volume, {{T::Volume, 0.8f}, {T::Pitch, 0.3f}}, 1.0f},
        {"subtract of one child", K::Subtract, T::Pan, {{T::Pan, 0.8f}}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case because the combination takes ownership of its children.
        std::vector<std::unique_ptr<Modulator>> children;
        for (const auto& [target, value] : c.children) {
            children.push_back(Constant(target, value));
        }
        const ModulatedValue v = Combine(c.operation, c.target, std::move(children)).Evaluate(nullptr);
        EXPECT_EQ(v.target, c.target);
        EXPECT_FLOAT_EQ(v.value, c.result);
    }
    std::vector<std::unique_ptr<Modulator>> withHole;
    // An empty slot in the list is passed over and neither fails nor multiplies by 0.
    withHole.push_back(nullptr);
    withHole.push_back(Constant(T::Volume, 0.4f));
    EXPECT_FLOAT_EQ(Combine(K::Multiply, T::Volume, std::move(withHole)).Evaluate(nullptr).value, 0.4f);
}

TEST(Modulator, UnusableModulatorsGiveTheNeutralValueAndSaySoOnce) {
    Engine::LogCapture log;
    const Modulator none(K::None, T::Pitch);
    std::vector<std::unique_ptr<Modulator>> children;
    children.push_back(Constant(T::Pitch, 2.0f));
    // The child is valid and matches the target, so the unknown operation alone causes the neutral
    // result of 1 instead of 2.
    const Modulator unknown = Combine(static_cast<K>(8), T::Pitch, std::move(children));
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_FLOAT_EQ(none.Evaluate(nullptr).value, 1.0f);
        EXPECT_FLOAT_EQ(unknown.Evaluate(nullptr).value, 1.0f);
    }
    // Twenty evaluations leave two errors, so each modulator has to remember that it has already
    // reported.
    const auto errors = log.Entries(Engine::LogType::Error);
    ASSERT_EQ(errors.size(), 2u) << "once per modulator, not every frame";
    EXPECT_EQ(errors[0].message, errors[1].message) << "one text for both";
}

TEST(Modulator, KindsTargetsAndCopies) {
    Modulator m(K::Constant, T::Spread, 360.0f);
    // Clamping belongs to construction: 360 stays although a volume constant made with it would
    // hold 1.
    m.SetTarget(T::Volume);
    EXPECT_FLOAT_EQ(m.Evaluate(nullptr).value, 360.0f) << "a retargeted constant keeps its value; consumers clamp";
    // Setting the kind it already has still replaces the source, so the old 360 is lost.
    m.SetKind(K::Constant);
    EXPECT_FLOAT_EQ(m.Evaluate(nullptr).value, 1.0f) << "a fresh constant holds the neutral value";

    Modulator combo(K::Multiply, T::Pan);
    // Retargeting has to reach the children and their curve mappings, because a combination
    // ignores children whose target differs from its own.
    combo.SetTarget(T::Pitch);
    auto* source = dynamic_cast<CombineSource*>(combo.source());
    ASSERT_NE(source, nullptr);
    for (const auto& child : source->children()) {
        EXPECT_EQ(child->target(), T::Pitch);
        EXPECT_EQ(dynamic_cast<ParameterCurveSource*>(child->source())->mapping().target, T::Pitch);
    }

    ModulatorAsset volume("Loudness", T::Volume);
    Modulator bound(K::Binding, T::Volume);
    dynamic_cast<ModulatorBinding*>(bound.source())->SetAsset(&volume);
    // A copy keeps the bound asset only if the target stays the same. A volume asset cannot serve
    // pan, so that copy ends up with no asset and counts as incomplete.
    const auto sameTarget = Modulator::Copy(&bound, T::Volume);
    EXPECT_EQ(dynamic_cast<ModulatorBinding*>(sameTarget->source())->asset(), &volume);
    const auto otherTarget = Modulator::Copy(&bound, T::Pan);
    EXPECT_EQ(dynamic_cast<ModulatorBinding*>(otherTarget->source())->asset(), nullptr);
    EXPECT_TRUE(Modulator::IsIncomplete(otherTarget.get()));
    bound.SetTarget(T::Pitch);
    EXPECT_EQ(dynamic_cast<ModulatorBinding*>(bound.source())->asset(), nullptr) << "retargeting drops it too";
    EXPECT_EQ(Modulator::Copy(nullptr, T::Volume), nullptr);

    Modulator curve(K::ParameterCurve, T::Volume);
    dynamic_cast<ParameterCurveSource*>(curve.source())
        ->SetCurve(ParameterId::Occlusion, T::Volume, Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f));
    // Unlike a binding, a curve survives the change of target together with its parameter. The
    // falling line gives 1 - 0.25 = 0.75 for an occlusion of 0.25.
    const auto curveCopy = Modulator::Copy(&curve, T::SpatialBlend);
    FixedParameters occlusion({{ParameterId::Occlusion, 0.25f}});
    const ModulatedValue v = curveCopy->Evaluate(&occlusion);
    EXPECT_EQ(v.target, T::SpatialBlend);
    EXPECT_FLOAT_EQ(v.value, 0.75f);
}

TEST(Modulator, BindingsFollowTheirAssetAndACircleOfAssetsStops) {
    ModulatorAsset shared("Shared", T::Volume);
    // The constant passed in is a temporary that is gone after this statement, so the asset has to
    // keep a copy of its own.
    shared.CreateFrom(*Constant(T::Volume, 0.3f));
    Modulator bound(K::Binding, T::Volume);
    dynamic_cast<ModulatorBinding*>(bound.source())->SetAsset(&shared);
    EXPECT_FLOAT_EQ(bound.Evaluate(nullptr).value, 0.3f);
    ModulatorAsset pitch("Pitch", T::Pitch);
    // The refused asset leaves the earlier binding in place instead of clearing it.
    dynamic_cast<ModulatorBinding*>(bound.source())->SetAsset(&pitch);
    EXPECT_EQ(dynamic_cast<ModulatorBinding*>(bound.source())->asset(), &shared) << "another target is ignored";

    // a -> b -> c -> a: each asset's modulator binds the next.
    ModulatorAsset a("A", T::Volume);
    ModulatorAsset b("B", T::Volume);
    ModulatorAsset c("C", T::Volume);
    const auto bind = [](ModulatorAsset& from, ModulatorAsset& to) {
        Modulator link(K::Binding, T::Volume);
        // The link is local to this call; the asset's copy of it must carry the binding on.
        dynamic_cast<ModulatorBinding*>(link.source())->SetAsset(&to);
        from.CreateFrom(link);
    };
    bind(a, b);
    bind(b, c);
    bind(c, a);
    // Opened after the circle is built, so that only messages from evaluating are counted.
    Engine::LogCapture log;
    for (int frame = 0; frame < 5; ++frame) {
        // Following the bindings would never end by itself. The circle has to be noticed on the
        // way and answered with the neutral volume, and five evaluations still log a single error.
        EXPECT_FLOAT_EQ(a.Evaluate(nullptr).value, 1.0f);
    }
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1u);

    // The shortest circle is one asset bound to itself. Validate removes that binding, which
    // leaves the modulator without an asset, so two errors are logged: one for the self-binding
    // and one for being incomplete.
    bind(a, a);
    log.Clear();
    a.Validate();
    EXPECT_EQ(dynamic_cast<ModulatorBinding*>(a.modulator()->source())->asset(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "A")) << "self-binding cleared, then incomplete";
    EXPECT_EQ(log.Count(Engine::LogType::Error), 2u);
}

TEST(ParameterSet, FirstEntryWinsAndOnlyListedIdsChange) {
    ParameterSet set;
    set.entries = {{ParameterId::ScreenX, 0.2f}, {ParameterId::ScreenX, 0.9f}, {ParameterId::Occlusion, 0.5f}};
    // The entries were written straight into the list, so the set is rebuilt before the first
    // lookup.
    set.Rebuild();
    float v = -1.0f;
    EXPECT_TRUE(set.TryGetParameter(ParameterId::ScreenX, v));
    EXPECT_FLOAT_EQ(v, 0.2f);
    EXPECT_FALSE(set.TryGetParameter(ParameterId::GroundDistance, v));
    // A failed lookup overwrites the output with 0, so a caller cannot keep a default in that
    // variable.
    EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_TRUE(set.SetParameter(ParameterId::Occlusion, 0.7f));
    // Setting an id that is not listed is refused and does not add it, as the next lookup
    // confirms.
    EXPECT_FALSE(set.SetParameter(ParameterId::TextureMap, 0.7f));
    EXPECT_FALSE(set.TryGetParameter(ParameterId::TextureMap, v));
    EXPECT_TRUE(set.TryGetParameter(ParameterId::Occlusion, v));
    EXPECT_FLOAT_EQ(v, 0.7f);
}

} // namespace Sonquil
