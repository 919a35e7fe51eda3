#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Sonquil/MixValue.h"
#include "Sonquil/SoundAssetBase.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"

namespace Sonquil {

class SoundInstance;

// One layer of a parameter layer set: a sound or sound list heard while the set's normalised value lies
// in [minimum, maximum) (the top end counts at 1), with a gain from its curve when it uses one.
struct ParameterLayer {
    Engine::Ref<SoundAssetBase> asset;
    float delay = 0.0f; // seconds, added to the start delay of the layer's voice
    float minimum = 0.0f;
    float maximum = 1.0f;
    bool useCurve = false;
    Engine::AnimationCurve curve = Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);

    [[nodiscard]] bool Contains(float t) const;
    // The curve at t, clamped to 0..1 (1 without keys), whether or not the layer uses it.
    [[nodiscard]] MixValue Evaluate(float t) const;
};

// A sound made of layers that one value selects and weights: a play with value x starts, at once, every
// layer whose range holds x's place in [minimum, maximum], each carrying its curve's gain as an extra
// factor. Without useParameter every layer plays at gain 1. Played through a SoundInstance (the set keeps
// one for players that have none).
class ParameterLayerSet final : public SoundAssetBase {
public:
    static constexpr const char* GainName = "Layer";

    explicit ParameterLayerSet(std::string name = "ParameterLayerSet");
    ~ParameterLayerSet() override;

    bool useParameter = false;
    float minimum = 0.0f;
    float maximum = 1.0f;
    std::vector<ParameterLayer> layers;

    // The set's own instance, made on first use (owned by the set, with the set as its owner).
    [[nodiscard]] SoundInstance& GetInstance();
    // x's place in the range, clamped to 0..1.
    [[nodiscard]] float Normalise(float x) const;
    // Whether layer `index` plays at value x, with `gain` its factor; an index outside the layers warns.
    bool EvaluateLayer(int index, float x, MixValue& gain) const;
    // The authoring check: a range that is empty or inverted gets a minimum just below its maximum, and
    // each layer's ends are clamped into 0..1 with the minimum no higher than the maximum.
    void Validate();

    [[nodiscard]] bool Contains(const SoundAssetBase* other) const override;

protected:
    void CollectLeaves(std::vector<Sound*>& out) override;

private:
    std::unique_ptr<SoundInstance> instance;
};

} // namespace Sonquil
