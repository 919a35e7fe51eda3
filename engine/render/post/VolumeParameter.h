#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"

namespace Engine {

class VolumeComponent;

// One tunable value of a volume override. Only parameters whose overrideState is set take part in
// blending; the rest keep the value below them (the defaults at the bottom).
class VolumeParameterBase {
public:
    virtual ~VolumeParameterBase() = default;
    VolumeParameterBase(const VolumeParameterBase&) = delete;
    VolumeParameterBase& operator=(const VolumeParameterBase&) = delete;

    [[nodiscard]] bool overrideState() const { return overridden; }
    void SetOverrideState(bool state) { overridden = state; }

    // Moves this value towards `target`'s by t in [0, 1]; values that cannot be mixed switch once t > 0.
    virtual void Interpolate(const VolumeParameterBase& target, float t) = 0;
    // Takes the other parameter's value and override state.
    virtual void CopyFrom(const VolumeParameterBase& other) = 0;

protected:
    explicit VolumeParameterBase(VolumeComponent* owner);
    bool overridden = false;
};

template <class T>
class VolumeParameter : public VolumeParameterBase {
public:
    VolumeParameter(VolumeComponent* owner, T initial, bool overrideState = false) : VolumeParameterBase(owner), v(initial) {
        overridden = overrideState;
    }

    [[nodiscard]] const T& value() const { return v; }
    virtual void SetValue(T value) { v = std::move(value); }
    // Sets the value and marks it overridden.
    void Override(T value) {
        overridden = true;
        SetValue(std::move(value));
    }

    void Interpolate(const VolumeParameterBase& target, float t) override {
        const auto& other = static_cast<const VolumeParameter<T>&>(target);
        if constexpr (std::is_same_v<T, float>) {
            SetValue(v + (other.v - v) * t);
        } else if constexpr (std::is_same_v<T, Color>) {
            SetValue(Color::LerpUnclamped(v, other.v, t));
        } else {
            if (t > 0.0f) {
                SetValue(other.v);
            }
        }
    }
    void CopyFrom(const VolumeParameterBase& other) override {
        const auto& from = static_cast<const VolumeParameter<T>&>(other);
        v = from.v;
        overridden = from.overridden;
    }

protected:
    T v;
};

using FloatParameter = VolumeParameter<float>;
using BoolParameter = VolumeParameter<bool>;
using IntParameter = VolumeParameter<int>;
using ColorParameter = VolumeParameter<Color>;
// A Texture2D or render texture; switches (never mixes) when blended.
using TextureParameter = VolumeParameter<Ref<Object>>;

// A float kept within [min, max] (min only when max is +infinity).
class ClampedFloatParameter final : public FloatParameter {
public:
    ClampedFloatParameter(VolumeComponent* owner, float initial, float min, float max = Mathf::Infinity)
        : FloatParameter(owner, std::clamp(initial, min, max)), low(min), high(max) {}
    void SetValue(float value) override { v = std::clamp(value, low, high); }
    [[nodiscard]] float min() const { return low; }
    [[nodiscard]] float max() const { return high; }

private:
    float low;
    float high;
};

} // namespace Engine
