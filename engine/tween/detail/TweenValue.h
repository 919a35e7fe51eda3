#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/detail/ChunkedStore.h"
#include "engine/tween/detail/DirectSetter.h"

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

// The value types with a store of their own: the frame writes them through their setter directly, with no
// plugin object in between.
enum class ValueKind : std::uint8_t { None, Float, Vector2, Vector3, Color };

template <class T>
inline constexpr ValueKind TypedValueKind = ValueKind::None;
template <>
inline constexpr ValueKind TypedValueKind<float> = ValueKind::Float;
template <>
inline constexpr ValueKind TypedValueKind<Vector2> = ValueKind::Vector2;
template <>
inline constexpr ValueKind TypedValueKind<Vector3> = ValueKind::Vector3;
template <>
inline constexpr ValueKind TypedValueKind<Color> = ValueKind::Color;

// Typed values by slot. What a frame reads (the setter and both ends) is packed apart from what only the
// start reads (the getter and the given end), so that a frame walks a dense array.
template <class T>
class ValueStore {
public:
    using Traits = TweenValueTraits<T>;

    std::uint32_t Add(std::function<T()> getter, DirectSetter<T> setter, T endValue) {
        std::uint32_t index = 0;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(frames.size());
            frames.emplace_back();
            setups.emplace_back();
        }
        frames[index].setter = std::move(setter);
        frames[index].end = endValue;
        setups[index] = Setup{std::move(getter), endValue, false};
        return index;
    }

    // Reads the start value unless a From already fixed it.
    void Start(std::uint32_t index, bool relative) {
        Setup& setup = setups[index];
        if (setup.captured) {
            return;
        }
        Frame& frame = frames[index];
        frame.start = setup.getter();
        frame.end = relative ? Traits::Relative(frame.start, setup.given) : setup.given;
        setup.captured = true;
    }

    void Apply(std::uint32_t index, float easedPosition, int incrementalLoops) {
        Frame& frame = frames[index];
        frame.setter(Traits::Evaluate(frame.start, frame.end, easedPosition, incrementalLoops));
    }

    // Swaps ends: the value jumps to the given one now and the tween runs back to the current value.
    void MakeFrom(std::uint32_t index, bool relative) {
        Setup& setup = setups[index];
        Frame& frame = frames[index];
        frame.end = setup.getter();
        frame.start = relative ? Traits::Relative(frame.end, setup.given) : setup.given;
        setup.captured = true;
        frame.setter(frame.start);
    }

    // Only once no callback of the tween can be running: dropping the functions ends their captures.
    void Release(std::uint32_t index) {
        frames[index] = Frame{};
        setups[index] = Setup{};
        freeSlots.push_back(index);
    }

private:
    struct Frame {
        DirectSetter<T> setter;
        T start{};
        T end{};
    };
    struct Setup {
        std::function<T()> getter;
        T given{};
        bool captured = false;
    };

    ChunkedStore<Frame> frames;
    ChunkedStore<Setup> setups;
    std::vector<std::uint32_t> freeSlots;
};

// The stores of every typed value kind, reached by kind and slot.
class TypedValues {
public:
    template <class T>
    ValueStore<T>& Store() {
        if constexpr (TypedValueKind<T> == ValueKind::Float) {
            return floats;
        } else if constexpr (TypedValueKind<T> == ValueKind::Vector2) {
            return vector2s;
        } else if constexpr (TypedValueKind<T> == ValueKind::Vector3) {
            return vector3s;
        } else {
            static_assert(TypedValueKind<T> == ValueKind::Color, "no typed store for this value type");
            return colors;
        }
    }

    // Calls fn(store) with the store of `kind` (not None).
    template <class Fn>
    decltype(auto) Visit(ValueKind kind, Fn&& fn) {
        switch (kind) {
        case ValueKind::Float:
            return fn(floats);
        case ValueKind::Vector2:
            return fn(vector2s);
        case ValueKind::Vector3:
            return fn(vector3s);
        default:
            return fn(colors);
        }
    }

    void Start(ValueKind kind, std::uint32_t index, bool relative) {
        Visit(kind, [&](auto& store) { store.Start(index, relative); });
    }
    void Apply(ValueKind kind, std::uint32_t index, float easedPosition, int incrementalLoops) {
        Visit(kind, [&](auto& store) { store.Apply(index, easedPosition, incrementalLoops); });
    }
    void MakeFrom(ValueKind kind, std::uint32_t index, bool relative) {
        Visit(kind, [&](auto& store) { store.MakeFrom(index, relative); });
    }
    void Release(ValueKind kind, std::uint32_t index) {
        Visit(kind, [&](auto& store) { store.Release(index); });
    }

private:
    ValueStore<float> floats;
    ValueStore<Vector2> vector2s;
    ValueStore<Vector3> vector3s;
    ValueStore<Color> colors;
};

} // namespace Engine::detail
