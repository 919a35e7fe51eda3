/*
 * Computes the value that drives a voice property from a tree of constants, parameter curves,
 * bound assets and combinations. A Modulator passes Evaluate to the source its kind called for; a
 * combination evaluates its child modulators in turn, and a binding goes on into its asset. The
 * parameter source travels down unchanged, while depth grows only at bindings. Results carry their
 * target, which lets a combination leave out children meant for another property. Where no value
 * can be had, the target's neutral value stands in.
 */
#include "Sonquil/Modulator.h"

#include <algorithm>
#include <limits>

#include "Sonquil/ModulatorAsset.h"
#include "engine/core/Debug.h"

namespace Sonquil {

namespace {

// The flag belongs to the object that failed and stays set, so repeated evaluation does not flood
// the log.
void ReportOnce(bool& reported) {
    if (!reported) {
        reported = true;
        Engine::Debug::LogError(Modulator::UnusableText);
    }
}

// Only the default branch uses value. None lands there too, but its constant is not read, since
// Modulator::Evaluate tests the kind first.
std::unique_ptr<IModulatorSource> FreshSource(ModulatorKind kind, ModulatorTarget target, float value) {
    switch (kind) {
    case ModulatorKind::ParameterCurve:
        return std::make_unique<ParameterCurveSource>(ParameterId::ListenerDistance, target);
    case ModulatorKind::Binding:
        return std::make_unique<ModulatorBinding>(target, nullptr);
    case ModulatorKind::Multiply:
    case ModulatorKind::Add:
    case ModulatorKind::Subtract:
    case ModulatorKind::Max:
    case ModulatorKind::Min:
        return std::make_unique<CombineSource>(kind, target);
    default:
        return std::make_unique<ConstantSource>(target, value);
    }
}

} // namespace

CurveMapping::CurveMapping(ParameterId parameter, ModulatorTarget target)
    : parameter(parameter), target(target), curve(Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f)) {}

ModulatedValue CurveMapping::Evaluate(ParameterValue value) const {
    if (value.id != parameter) {
        return {target, Modulator::NeutralValue(target)};
    }
    // A curve result of 1.4 becomes 1 for Volume but stays 1.4 for Pitch, which has only a lower
    // limit.
    return {target, Modulator::ClampToTarget(target, curve.Evaluate(value.value))};
}

Modulator::Modulator(ModulatorKind kind, ModulatorTarget target, float value, std::unique_ptr<IModulatorSource> source)
    : modulatorKind(kind), modulatorTarget(target) {
    // A Binding without a source takes the other branch and gets an empty binding. A source handed
    // in with another kind is destroyed unused.
    if (kind == ModulatorKind::Binding && source) {
        modulatorSource = std::move(source);
    } else {
        modulatorSource = FreshSource(kind, target, ClampToTarget(target, value));
    }
}

ModulatedValue Modulator::Evaluate(IParameterSource* parameters, int depth) const {
    if (modulatorKind == ModulatorKind::None || !modulatorSource) {
        ReportOnce(reported);
        return {modulatorTarget, NeutralValue(modulatorTarget)};
    }
    return modulatorSource->Evaluate(parameters, depth);
}

void Modulator::SetKind(ModulatorKind kind) {
    modulatorKind = kind;
    // Replaces the source even when the kind is unchanged, so a curve, children or a bound asset
    // held by the old one are lost.
    modulatorSource = FreshSource(kind, modulatorTarget, NeutralValue(modulatorTarget));
}

void Modulator::SetTarget(ModulatorTarget target) {
    modulatorTarget = target;
    IModulatorSource* source = modulatorSource.get();
    if (source == nullptr) {
        return;
    }
    // Changes only the source itself; what a combination or a binding holds is dealt with below.
    source->SetTarget(target);
    if (auto* curve = dynamic_cast<ParameterCurveSource*>(source)) {
        curve->SetTarget(target);
    } else if (auto* combine = dynamic_cast<CombineSource*>(source)) {
        for (const auto& child : combine->children()) {
            if (child) {
                // Recurses through Modulator::SetTarget, so nested combinations follow as well.
                // Children left on the old target would drop out of the result.
                child->SetTarget(target);
            }
        }
    } else if (auto* binding = dynamic_cast<ModulatorBinding*>(source)) {
        if (const ModulatorAsset* asset = binding->asset(); asset != nullptr && asset->target() != target) {
            // Restores the rule SetAsset applies, that a binding and its asset share one target.
            binding->Clear();
        }
    }
}

std::unique_ptr<Modulator> Modulator::Copy(const Modulator* modulator, ModulatorTarget target) {
    if (modulator == nullptr) {
        return nullptr;
    }
    // Starts with a default source of the same kind, which the branches below replace with a copy
    // of the real one.
    auto copy = std::make_unique<Modulator>(modulator->kind(), target, 1.0f);
    const IModulatorSource* source = modulator->source();
    if (const auto* constant = dynamic_cast<const ConstantSource*>(source)) {
        // The constructor clamps for the new target: a Volume constant of 0 copied to Pitch
        // becomes 0.1, whereas SetTarget would leave it at 0.
        copy->modulatorSource = std::make_unique<ConstantSource>(target, constant->value());
    } else if (const auto* curve = dynamic_cast<const ParameterCurveSource*>(source)) {
        auto fresh = std::make_unique<ParameterCurveSource>(curve->mapping().parameter, target);
        fresh->SetCurve(curve->mapping().parameter, target, curve->mapping().curve);
        copy->modulatorSource = std::move(fresh);
    } else if (const auto* combine = dynamic_cast<const CombineSource*>(source)) {
        std::vector<std::unique_ptr<Modulator>> children;
        for (const auto& child : combine->children()) {
            // A null child is copied as null, which keeps the positions that Subtract relies on.
            children.push_back(Copy(child.get(), target));
        }
        copy->modulatorSource = std::make_unique<CombineSource>(combine->operation(), target, std::move(children));
    } else if (const auto* binding = dynamic_cast<const ModulatorBinding*>(source)) {
        auto fresh = std::make_unique<ModulatorBinding>(target, nullptr);
        // Goes through SetAsset because the constructor does not compare targets.
        fresh->SetAsset(binding->asset());
        copy->modulatorSource = std::move(fresh);
    }
    return copy;
}

float Modulator::ClampToTarget(ModulatorTarget target, float value) {
    switch (target) {
    case ModulatorTarget::Volume:
    case ModulatorTarget::SpatialBlend:
        return std::clamp(value, 0.0f, 1.0f);
    case ModulatorTarget::Pitch:
        return std::max(value, 0.1f);
    case ModulatorTarget::Pan:
        return std::clamp(value, -1.0f, 1.0f);
    case ModulatorTarget::Spread:
        return std::clamp(value, 0.0f, 360.0f);
    }
    // Reached only by a code outside the enum, which passes unclamped.
    return value;
}

float Modulator::NeutralValue(ModulatorTarget target) {
    switch (target) {
    case ModulatorTarget::Pan:
    case ModulatorTarget::SpatialBlend:
    case ModulatorTarget::Spread:
        return 0.0f;
    default:
        return 1.0f;
    }
}

bool Modulator::IsIncomplete(const Modulator* modulator) {
    if (modulator == nullptr) {
        // A null child therefore does not make its combination incomplete.
        return false;
    }
    if (modulator->kind() == ModulatorKind::None) {
        return true;
    }
    const IModulatorSource* source = modulator->source();
    if (const auto* binding = dynamic_cast<const ModulatorBinding*>(source)) {
        // Looks only for an asset and does not follow it, so assets bound in a circle cannot cause
        // endless recursion here.
        return binding->asset() == nullptr;
    }
    if (const auto* combine = dynamic_cast<const CombineSource*>(source)) {
        // False for a combination without children.
        return std::any_of(combine->children().begin(), combine->children().end(),
                           [](const auto& child) { return IsIncomplete(child.get()); });
    }
    return false;
}

ConstantSource::ConstantSource(ModulatorTarget target, float value)
    : sourceTarget(target), constant(Modulator::ClampToTarget(target, value)) {}

ModulatedValue ConstantSource::Evaluate(IParameterSource* parameters, int depth) const {
    static_cast<void>(parameters);
    static_cast<void>(depth);
    return {sourceTarget, constant};
}

ParameterCurveSource::ParameterCurveSource(ParameterId parameter, ModulatorTarget target)
    : sourceTarget(target), curveMapping(parameter, target) {}

// Both targets must move together: the mapping's picks the clamp and tags the curve's result, the
// source's own tags the neutral fallback.
void ParameterCurveSource::SetTarget(ModulatorTarget value) {
    sourceTarget = value;
    curveMapping.target = value;
}

ModulatedValue ParameterCurveSource::Evaluate(IParameterSource* parameters, int depth) const {
    static_cast<void>(depth);
    float value = 0.0f;
    // Evaluating without a parameter source is allowed and ends here too.
    if (parameters == nullptr || !parameters->TryGetParameter(curveMapping.parameter, value)) {
        return {sourceTarget, Modulator::NeutralValue(sourceTarget)};
    }
    return curveMapping.Evaluate({curveMapping.parameter, value});
}

void ParameterCurveSource::SetCurve(ParameterId parameter, ModulatorTarget target,
                                    const Engine::AnimationCurve& curve) {
    curveMapping = CurveMapping(parameter, target);
    curveMapping.curve = curve;
}

ModulatorBinding::ModulatorBinding(ModulatorTarget target, ModulatorAsset* asset)
    : sourceTarget(target), bound(asset) {}

// Callers get no sign of a refusal; asset() then still returns the earlier binding.
void ModulatorBinding::SetAsset(ModulatorAsset* asset) {
    if (!Engine::IsAlive(asset)) {
        bound = nullptr;
    } else if (asset->target() == sourceTarget) {
        bound = asset;
    }
}

ModulatedValue ModulatorBinding::Evaluate(IParameterSource* parameters, int depth) const {
    const ModulatorAsset* asset = bound.get();
    if (asset == nullptr) {
        ReportOnce(reported);
        return {sourceTarget, Modulator::NeutralValue(sourceTarget)};
    }
    // The outermost call starts at depth 0, so bindings reached at depths 0 to 15 go on and one
    // reached at 16 is cut off.
    if (depth >= Modulator::MaxBindingDepth) {
        asset->ReportTooDeep();
        return {sourceTarget, Modulator::NeutralValue(sourceTarget)};
    }
    // Only this step raises the depth; a combination passes it on as it is, so nesting
    // combinations does not use up the limit.
    return asset->Evaluate(parameters, depth + 1);
}

CombineSource::CombineSource(ModulatorKind operation, ModulatorTarget target) : op(operation), sourceTarget(target) {
    // The children are curves, so building them cannot lead to another combination and the
    // construction ends here.
    items.push_back(std::make_unique<Modulator>(ModulatorKind::ParameterCurve, target, 1.0f));
    items.push_back(std::make_unique<Modulator>(ModulatorKind::ParameterCurve, target, 1.0f));
}

CombineSource::CombineSource(ModulatorKind operation, ModulatorTarget target,
                             std::vector<std::unique_ptr<Modulator>> children)
    : op(operation), sourceTarget(target), items(std::move(children)) {}

ModulatedValue CombineSource::Evaluate(IParameterSource* parameters, int depth) const {
    const float neutral = Modulator::NeutralValue(sourceTarget);
    // A child that is missing or meant for another property does not take part.
    const auto valueOf = [&](const std::unique_ptr<Modulator>& child, float& value) {
        if (!child) {
            return false;
        }
        const ModulatedValue v = child->Evaluate(parameters, depth);
        // Written even when the target does not match, so callers must test the return value
        // before using it.
        value = v.value;
        return v.target == sourceTarget;
    };
    float result = 0.0f;
    switch (op) {
    case ModulatorKind::Multiply:
    case ModulatorKind::Add:
    case ModulatorKind::Max:
    case ModulatorKind::Min: {
        // Multiply starts at 1 and Add at 0 so that the first child comes through unaltered:
        // children of 0.5 and 0.8 give 0.4 and 1.3. Min starts at the largest float, which gives
        // way to the first smaller value.
        result = op == ModulatorKind::Multiply ? 1.0f
                 : op == ModulatorKind::Min    ? std::numeric_limits<float>::max()
                                               : 0.0f;
        for (const auto& child : items) {
            float v = 0.0f;
            if (!valueOf(child, v)) {
                continue;
            }
            result = op == ModulatorKind::Multiply ? result * v
                     : op == ModulatorKind::Add    ? result + v
                     : op == ModulatorKind::Max    ? std::max(result, v)
                                                   : std::min(result, v);
        }
        break;
    }
    case ModulatorKind::Subtract: {
        float first = 0.0f;
        float second = 0.0f;
        // Order matters, and children after the second are ignored. Values of 0.9 and 0.4 give
        // 0.5, but if either child does not take part the result is the neutral value, not the
        // other child's.
        const bool both = items.size() >= 2 && valueOf(items[0], first) && valueOf(items[1], second);
        result = both ? first - second : neutral;
        break;
    }
    // The constructors accept any kind, so one that does not combine, such as Constant, ends up
    // here.
    default:
        ReportOnce(reported);
        result = neutral;
        break;
    }
    return {sourceTarget, result};
}

} // namespace Sonquil
