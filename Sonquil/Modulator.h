#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"

namespace Sonquil {

class ModulatorAsset;

// The voice property a modulator drives; the code also picks the clamp and the neutral value.
enum class ModulatorTarget : int { Volume = 0, Pitch = 10, Pan = 20, SpatialBlend = 30, Spread = 40 };

enum class ModulatorKind : int {
    Constant = 0,
    ParameterCurve = 1,
    Binding = 2,
    Multiply = 3,
    Add = 4,
    Subtract = 5,
    Max = 6,
    Min = 7,
    None = 8, // not modulated: consumers test for it before evaluating
};

// Run-time parameters a modulator can read.
enum class ParameterId : int {
    ListenerDistance = 0,
    ScreenX = 10,
    ScreenY = 20,
    CameraDistance = 30,
    ListenerBodyDistance = 40,
    Occlusion = 70,
    TextureMap = 80,
    GroundDistance = 90,
};

struct ParameterValue {
    ParameterId id = ParameterId::ListenerDistance;
    float value = 0.0f;
};

// A value together with the property it is meant for, so the consumer can check it.
struct ModulatedValue {
    ModulatorTarget target = ModulatorTarget::Volume;
    float value = 1.0f;
};

// Anything that answers parameters by id: a voice, a parameter set, an emitter.
class IParameterSource {
public:
    virtual ~IParameterSource() = default;
    [[nodiscard]] virtual std::string ParameterSourceName() const = 0;
    // True with `value` set when the parameter is known.
    virtual bool TryGetParameter(ParameterId id, float& value) = 0;
};

// Where a modulator's value comes from. Evaluation never allocates; `depth` counts the bindings followed
// so far, so that assets bound in a circle stop instead of recursing for good.
class IModulatorSource {
public:
    virtual ~IModulatorSource() = default;
    [[nodiscard]] virtual ModulatorTarget target() const = 0;
    virtual void SetTarget(ModulatorTarget value) = 0;
    [[nodiscard]] virtual ModulatedValue Evaluate(IParameterSource* parameters, int depth) const = 0;
};

// Maps one parameter through a curve onto a target, clamped to it.
class CurveMapping {
public:
    CurveMapping(ParameterId parameter, ModulatorTarget target);

    [[nodiscard]] ModulatedValue Evaluate(ParameterValue value) const;

    ParameterId parameter;
    ModulatorTarget target;
    Engine::AnimationCurve curve; // a new mapping runs linearly from (0, 0) to (1, 1)
};

// A modulator: a kind, a target and the source that kind calls for. Authoring data owned by the asset
// that holds it; evaluation keeps no state.
class Modulator {
public:
    // Bindings a chain of assets may follow before it is cut off with the neutral value.
    static constexpr int MaxBindingDepth = 16;

    // Builds the source the kind calls for: a constant of `value` (clamped) for Constant, None and unknown
    // kinds, a curve on parameter 0, `source` or an empty binding for Binding, a combination of two curve
    // children for Multiply..Min. `source` is used only for Binding.
    Modulator(ModulatorKind kind, ModulatorTarget target, float value = 1.0f,
              std::unique_ptr<IModulatorSource> source = nullptr);

    [[nodiscard]] ModulatorKind kind() const { return modulatorKind; }
    [[nodiscard]] ModulatorTarget target() const { return modulatorTarget; }
    [[nodiscard]] IModulatorSource* source() const { return modulatorSource.get(); }

    // None, a missing source and a binding chain deeper than MaxBindingDepth give the target's neutral
    // value; the first two log one error per modulator, the last one per asset.
    [[nodiscard]] ModulatedValue Evaluate(IParameterSource* parameters, int depth = 0) const;
    // A fresh source of the new kind for the current target (a constant gets the neutral value).
    void SetKind(ModulatorKind kind);
    // Pushed down the tree; a binding whose asset targets something else drops it.
    void SetTarget(ModulatorTarget target);

    // A deep copy for `target`; null for null. A bound asset of another target is lost.
    [[nodiscard]] static std::unique_ptr<Modulator> Copy(const Modulator* modulator, ModulatorTarget target);
    [[nodiscard]] static float ClampToTarget(ModulatorTarget target, float value);
    [[nodiscard]] static float NeutralValue(ModulatorTarget target);
    // None, a binding without asset, or a combination with an incomplete child.
    [[nodiscard]] static bool IsIncomplete(const Modulator* modulator);

    // The one text every unusable-modulator error shares.
    static constexpr const char* UnusableText = "A modulator with no usable value gives the neutral value";

private:
    ModulatorKind modulatorKind;
    ModulatorTarget modulatorTarget;
    std::unique_ptr<IModulatorSource> modulatorSource;
    mutable bool reported = false;
};

class ConstantSource final : public IModulatorSource {
public:
    ConstantSource(ModulatorTarget target, float value);
    [[nodiscard]] ModulatorTarget target() const override { return sourceTarget; }
    // The stored value is not clamped again.
    void SetTarget(ModulatorTarget value) override { sourceTarget = value; }
    [[nodiscard]] ModulatedValue Evaluate(IParameterSource* parameters, int depth) const override;
    [[nodiscard]] float value() const { return constant; }
    void SetValue(float v) { constant = Modulator::ClampToTarget(sourceTarget, v); }

private:
    ModulatorTarget sourceTarget;
    float constant;
};

class ParameterCurveSource final : public IModulatorSource {
public:
    ParameterCurveSource(ParameterId parameter, ModulatorTarget target);
    [[nodiscard]] ModulatorTarget target() const override { return sourceTarget; }
    void SetTarget(ModulatorTarget value) override;
    // An unanswered parameter gives the neutral value, silently.
    [[nodiscard]] ModulatedValue Evaluate(IParameterSource* parameters, int depth) const override;
    [[nodiscard]] const CurveMapping& mapping() const { return curveMapping; }
    // A new mapping for `parameter` and `target` with a copy of the curve's keys; the source's own target
    // stays.
    void SetCurve(ParameterId parameter, ModulatorTarget target, const Engine::AnimationCurve& curve);

private:
    ModulatorTarget sourceTarget;
    CurveMapping curveMapping;
};

class ModulatorBinding final : public IModulatorSource {
public:
    ModulatorBinding(ModulatorTarget target, ModulatorAsset* asset);
    [[nodiscard]] ModulatorTarget target() const override { return sourceTarget; }
    void SetTarget(ModulatorTarget value) override { sourceTarget = value; }
    [[nodiscard]] ModulatedValue Evaluate(IParameterSource* parameters, int depth) const override;
    [[nodiscard]] ModulatorAsset* asset() const { return bound.get(); }
    // Null or destroyed clears; an asset of the same target binds; any other is ignored.
    void SetAsset(ModulatorAsset* asset);
    void Clear() { bound = nullptr; }

private:
    ModulatorTarget sourceTarget;
    Engine::Ref<ModulatorAsset> bound;
    mutable bool reported = false;
};

class CombineSource final : public IModulatorSource {
public:
    // Two children, each a parameter curve on the target.
    CombineSource(ModulatorKind operation, ModulatorTarget target);
    CombineSource(ModulatorKind operation, ModulatorTarget target, std::vector<std::unique_ptr<Modulator>> children);
    [[nodiscard]] ModulatorTarget target() const override { return sourceTarget; }
    void SetTarget(ModulatorTarget value) override { sourceTarget = value; }
    // Only children of the combination's target count; the result is not clamped.
    [[nodiscard]] ModulatedValue Evaluate(IParameterSource* parameters, int depth) const override;
    [[nodiscard]] ModulatorKind operation() const { return op; }
    [[nodiscard]] std::vector<std::unique_ptr<Modulator>>& children() { return items; }
    [[nodiscard]] const std::vector<std::unique_ptr<Modulator>>& children() const { return items; }

private:
    ModulatorKind op;
    ModulatorTarget sourceTarget;
    std::vector<std::unique_ptr<Modulator>> items;
    mutable bool reported = false;
};

} // namespace Sonquil
