/*
 * Decides which layers a play value starts and how loud each is. EvaluateLayer places x in the
 * set's range through Normalise, then takes the gain and the range test from the layer. Validate
 * repairs authored ranges so that this works, and the last two methods walk the layers' assets for
 * nested sounds.
 */
#include "Sonquil/ParameterLayerSet.h"

#include <algorithm>

#include "Sonquil/SoundInstance.h"
#include "engine/core/Debug.h"

namespace Sonquil {

bool ParameterLayer::Contains(float t) const {
    // Ranges are half open so that neighbours meeting at 0.5 do not both play there. Without this
    // case, a value at the very top would fall outside a layer ending at 1.
    if (t == 1.0f && maximum == 1.0f) {
        return true;
    }
    return minimum <= t && t < maximum;
}

MixValue ParameterLayer::Evaluate(float t) const {
    const float gain = curve.length() > 0 ? std::clamp(curve.Evaluate(t), 0.0f, 1.0f) : 1.0f;
    return {gain, ParameterLayerSet::GainName};
}

ParameterLayerSet::ParameterLayerSet(std::string name) : SoundAssetBase(std::move(name)) {}

ParameterLayerSet::~ParameterLayerSet() = default;

SoundInstance& ParameterLayerSet::GetInstance() {
    // An instance that has lost its asset is replaced, which ends any reference handed out
    // earlier.
    if (!instance || instance->asset() == nullptr) {
        instance = std::make_unique<SoundInstance>(this, this);
    }
    return *instance;
}

float ParameterLayerSet::Normalise(float x) const {
    // The caller must rule out a range of zero width first. In a range of 0 to 200, 50 gives 0.25
    // and 300 gives 1.
    return std::clamp((x - minimum) / (maximum - minimum), 0.0f, 1.0f);
}

bool ParameterLayerSet::EvaluateLayer(int index, float x, MixValue& gain) const {
    gain = MixValue(1.0f, GainName);
    // An empty range cannot place x, so it is treated like a set without a parameter.
    if (!useParameter || minimum == maximum) {
        return true;
    }
    if (index < 0 || index >= static_cast<int>(layers.size())) {
        Engine::Debug::LogWarning("Layer set " + name() + " has no layer " + std::to_string(index), this);
        return false;
    }
    const float t = Normalise(x);
    const ParameterLayer& layer = layers[static_cast<std::size_t>(index)];
    // The gain is filled in even when the layer does not hold t, so it means something only
    // together with a true result.
    if (layer.useCurve && layer.curve.length() > 0) {
        gain = layer.Evaluate(t);
    }
    return layer.Contains(t);
}

void ParameterLayerSet::Validate() {
    // Written as a negation so that a NaN minimum is caught too. A range of 5 to 5 becomes 4.99 to
    // 5.
    if (!(minimum < maximum)) {
        minimum = maximum - 0.01f;
    }
    for (ParameterLayer& layer : layers) {
        layer.minimum = std::clamp(layer.minimum, 0.0f, 1.0f);
        layer.maximum = std::clamp(layer.maximum, 0.0f, 1.0f);
        // An inverted layer of 0.8 to 0.3 becomes 0.3 to 0.3, which holds no value and stays
        // silent.
        layer.minimum = std::min(layer.minimum, layer.maximum);
    }
}

bool ParameterLayerSet::Contains(const SoundAssetBase* other) const {
    return std::any_of(layers.begin(), layers.end(), [&](const ParameterLayer& layer) {
        const SoundAssetBase* asset = layer.asset.get();
        return asset != nullptr && IsOrContains(asset, other);
    });
}

void ParameterLayerSet::CollectLeaves(std::vector<Sound*>& out) {
    for (const ParameterLayer& layer : layers) {
        for (Sound* leaf : Flatten(layer.asset.get())) {
            AddLeaf(out, leaf);
        }
    }
}

} // namespace Sonquil
