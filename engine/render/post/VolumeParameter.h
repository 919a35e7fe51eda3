#pragma once

#include <algorithm>
#include <limits>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace Engine {

// One setting of a volume component: a value and an override flag. In a profile, only parameters whose
// flag is set take part in blending; the others leave what lower volumes (or the defaults) gave.
// Setting the value leaves the flag alone; Override sets both.
class VolumeParameterBase {
public:
    virtual ~VolumeParameterBase() = default;

    [[nodiscard]] bool overrideState() const { return overridden; }
    void SetOverrideState(bool state) { overridden = state; }

    // Moves this (blended) value towards `target`'s by `weight` in [0, 1]: floats, colours and vectors
    // are lerped (component-wise), every other kind takes target's value when weight > 0.
    // `target` must be a parameter of the same type.
    virtual void BlendTowards(const VolumeParameterBase& target, float weight) = 0;
    // Takes the value (not the flag) of a parameter of the same type.
    virtual void CopyValueFrom(const VolumeParameterBase& source) = 0;

protected:
    VolumeParameterBase() = default;
    explicit VolumeParameterBase(bool overrideState) : overridden(overrideState) {}
    VolumeParameterBase(const VolumeParameterBase&) = default;
    VolumeParameterBase& operator=(const VolumeParameterBase&) = default;

private:
    bool overridden = false;
};

namespace detail {

template <class T>
inline constexpr bool IsLerpedParameter =
    std::is_same_v<T, float> || std::is_same_v<T, Color> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
    std::is_same_v<T, Vector4>;

template <class T>
inline constexpr bool IsRangedParameter = std::is_same_v<T, float> || std::is_same_v<T, int>;

template <class T>
T LerpParameter(T from, T to, float t) {
    if constexpr (std::is_same_v<T, float>) {
        return from + (to - from) * t;
    } else if constexpr (std::is_same_v<T, Color>) {
        return Color::LerpUnclamped(from, to, t);
    } else {
        return T::LerpUnclamped(from, to, t);
    }
}

} // namespace detail

// A typed parameter. Floats and ints may carry an inclusive range; every value set (and every blend
// result) is clamped into it, so a parameter never holds a value outside its range.
template <class T>
class VolumeParameter final : public VolumeParameterBase {
public:
    using ValueType = T;

    VolumeParameter() = default;
    explicit VolumeParameter(T value, bool overrideState = false)
        : VolumeParameterBase(overrideState), current(std::move(value)) {}
    VolumeParameter(T value, T minimum, T maximum, bool overrideState = false) requires detail::IsRangedParameter<T>
        : VolumeParameterBase(overrideState), current(value), lowest(minimum), highest(maximum) {
        current = Clamped(current);
    }

    [[nodiscard]] const T& value() const { return current; }
    void SetValue(T value) { current = Clamped(std::move(value)); }
    // Sets the value and the override flag.
    void Override(T value) {
        SetOverrideState(true);
        SetValue(std::move(value));
    }

    [[nodiscard]] T min() const requires detail::IsRangedParameter<T> { return lowest; }
    [[nodiscard]] T max() const requires detail::IsRangedParameter<T> { return highest; }

    void BlendTowards(const VolumeParameterBase& target, float weight) override {
        const auto& other = static_cast<const VolumeParameter&>(target);
        const float t = std::clamp(weight, 0.0f, 1.0f);
        if constexpr (detail::IsLerpedParameter<T>) {
            SetValue(detail::LerpParameter(current, other.current, t));
        } else if (t > 0.0f) {
            SetValue(other.current);
        }
    }
    void CopyValueFrom(const VolumeParameterBase& source) override {
        current = static_cast<const VolumeParameter&>(source).current;
    }

private:
    struct NoRange {};
    using RangeType = std::conditional_t<detail::IsRangedParameter<T>, T, NoRange>;

    T Clamped(T value) const {
        if constexpr (detail::IsRangedParameter<T>) {
            return std::clamp(value, lowest, highest);
        } else {
            return value;
        }
    }

    T current{};
    [[no_unique_address]] RangeType lowest = Lowest();
    [[no_unique_address]] RangeType highest = Highest();

    static constexpr RangeType Lowest() {
        if constexpr (std::is_same_v<T, float>) {
            return -std::numeric_limits<float>::infinity();
        } else if constexpr (std::is_same_v<T, int>) {
            return std::numeric_limits<int>::min();
        } else {
            return {};
        }
    }
    static constexpr RangeType Highest() {
        if constexpr (std::is_same_v<T, float>) {
            return std::numeric_limits<float>::infinity();
        } else if constexpr (std::is_same_v<T, int>) {
            return std::numeric_limits<int>::max();
        } else {
            return {};
        }
    }
};

using FloatParameter = VolumeParameter<float>;
using IntParameter = VolumeParameter<int>;
using BoolParameter = VolumeParameter<bool>;
using ColorParameter = VolumeParameter<Color>;
using Vector2Parameter = VolumeParameter<Vector2>;
using Vector3Parameter = VolumeParameter<Vector3>;
using Vector4Parameter = VolumeParameter<Vector4>;
// A Texture2D or a render texture; reads as null once the texture is destroyed.
using TextureParameter = VolumeParameter<Ref<Object>>;

} // namespace Engine
