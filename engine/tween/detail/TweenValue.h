#pragma once

#include <cmath>
#include <functional>
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine::detail {

// How a tweened value type is interpolated. Evaluate gets the start and end of the current run, the eased
// position (may leave 0..1) and the number of completed incremental loops (each shifts the run by one
// whole change).
template <class T>
struct TweenValueTraits;

// Values with + and - and scaling by a float, channel by channel.
template <class T>
struct LinearTweenValue {
    static T Relative(T start, T by) { return start + by; }
    static T Evaluate(T start, T end, float t, int loops) {
        const T change = end - start;
        return start + change * static_cast<float>(loops) + change * t;
    }
};

template <>
struct TweenValueTraits<Vector2> : LinearTweenValue<Vector2> {};
template <>
struct TweenValueTraits<Vector3> : LinearTweenValue<Vector3> {};
template <>
struct TweenValueTraits<Color> : LinearTweenValue<Color> {};

// Rotations turn along the shortest arc; relative means a further rotation by the given one. Incremental
// loops do not stack rotations.
template <>
struct TweenValueTraits<Quaternion> {
    static Quaternion Relative(Quaternion start, Quaternion by) { return start * by; }
    static Quaternion Evaluate(Quaternion start, Quaternion end, float t, int) {
        return Quaternion::SlerpUnclamped(start, end, t);
    }
};

template <>
struct TweenValueTraits<float> {
    static float Relative(float start, float by) { return start + by; }
    static float Evaluate(float start, float end, float t, int loops) {
        const float change = end - start;
        return start + change * static_cast<float>(loops) + change * t;
    }
};

// Integers round half to even after interpolating, like the engine's RoundToInt.
template <>
struct TweenValueTraits<int> {
    static int Relative(int start, int by) { return start + by; }
    static int Evaluate(int start, int end, float t, int loops) {
        const double change = static_cast<double>(end) - static_cast<double>(start);
        return static_cast<int>(std::nearbyint(start + change * loops + change * static_cast<double>(t)));
    }
};

// The value side of a tweener: reads the start value when the tween starts and writes interpolated values.
class TweenPlugin {
public:
    virtual ~TweenPlugin() = default;
    // Reads the start value unless a From already fixed it.
    virtual void Start(bool relative) = 0;
    virtual void Apply(float easedPosition, int incrementalLoops) = 0;
    // Swaps ends: the value jumps to the given one now and the tween runs back to the current value.
    virtual void MakeFrom(bool relative) = 0;
};

template <class T>
class ValuePlugin final : public TweenPlugin {
public:
    using Traits = TweenValueTraits<T>;

    ValuePlugin(std::function<T()> getter, std::function<void(T)> setter, T endValue)
        : getter(std::move(getter)), setter(std::move(setter)), given(endValue), end(endValue) {}

    void Start(bool relative) override {
        if (captured) {
            return;
        }
        start = getter();
        end = relative ? Traits::Relative(start, given) : given;
        captured = true;
    }

    void Apply(float easedPosition, int incrementalLoops) override {
        setter(Traits::Evaluate(start, end, easedPosition, incrementalLoops));
    }

    void MakeFrom(bool relative) override {
        end = getter();
        start = relative ? Traits::Relative(end, given) : given;
        captured = true;
        setter(start);
    }

private:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T given;
    T start{};
    T end;
    bool captured = false;
};

} // namespace Engine::detail
