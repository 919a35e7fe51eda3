#pragma once

#include <initializer_list>
#include <vector>

namespace Engine {

// Which tangents of a key use their weight; unweighted tangents behave as weight 1/3.
enum class WeightedMode { None = 0, In = 1, Out = 2, Both = 3 };

// How a curve continues outside its keys' time range. Once and Clamp hold the end value, as does
// ClampForever; Loop repeats the key range; PingPong plays it back and forth.
enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct Keyframe {
    static constexpr float DefaultWeight = 1.0f / 3.0f;

    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;          // slope (value per time) arriving at the key; infinite = hold the previous key
    float outTangent = 0.0f;         // slope leaving the key; infinite = hold this key until the next one
    float inWeight = DefaultWeight;  // share of the previous segment's length the in tangent reaches, [0, 1]
    float outWeight = DefaultWeight; // share of the next segment's length the out tangent reaches, [0, 1]
    WeightedMode weightedMode = WeightedMode::None;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time, float value) : time(time), value(value) {}
    constexpr Keyframe(float time, float value, float inTangent, float outTangent)
        : time(time), value(value), inTangent(inTangent), outTangent(outTangent) {}
    constexpr Keyframe(float time, float value, float inTangent, float outTangent, float inWeight, float outWeight)
        : time(time), value(value), inTangent(inTangent), outTangent(outTangent), inWeight(inWeight),
          outWeight(outWeight) {}
};

// A curve through keys sorted by time. Between two keys the value follows a cubic Hermite spline on the
// left key's out tangent and the right key's in tangent (each scaled by the segment length); when either
// of those tangents is weighted, the segment is the weighted Bézier those weights describe. An infinite
// tangent on either side makes the segment a step holding the left value. An empty curve is 0, a single
// key is its value everywhere.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time (stable for equal times).
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

    [[nodiscard]] static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // A straight line; with equal times a single key.
    [[nodiscard]] static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends (zero tangents): smooth start and stop.
    [[nodiscard]] static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    [[nodiscard]] float Evaluate(float time) const;

    // Inserts the key at its place by time and returns its index, or -1 (curve unchanged) when a key
    // already sits at that time.
    int AddKey(const Keyframe& key);
    // Adds a key whose tangents follow its neighbours (the slope between them), so the curve stays smooth.
    int AddKey(float time, float value);
    // Replaces key `index` with `key` and returns its new index. If another key already sits at
    // key.time, the moved key keeps the old key's time. Throws ArgumentOutOfRangeException for a bad index.
    int MoveKey(int index, const Keyframe& key);
    // Throws ArgumentOutOfRangeException for a bad index.
    void RemoveKey(int index);

    [[nodiscard]] const std::vector<Keyframe>& keys() const { return keyframes; }
    // Replaces all keys; they are sorted by time.
    void SetKeys(std::vector<Keyframe> keys);
    [[nodiscard]] int length() const { return static_cast<int>(keyframes.size()); }
    // Throws IndexOutOfRangeException for a bad index.
    [[nodiscard]] const Keyframe& operator[](int index) const;

    [[nodiscard]] WrapMode preWrapMode() const { return preWrap; }
    void SetPreWrapMode(WrapMode mode) { preWrap = mode; }
    [[nodiscard]] WrapMode postWrapMode() const { return postWrap; }
    void SetPostWrapMode(WrapMode mode) { postWrap = mode; }

private:
    [[nodiscard]] float EvaluateSegment(const Keyframe& left, const Keyframe& right, float time) const;
    [[nodiscard]] int IndexAtTime(float time) const; // -1 when no key has exactly that time
    void CheckIndex(int index) const;
    int InsertSorted(const Keyframe& key);

    std::vector<Keyframe> keyframes;
    WrapMode preWrap = WrapMode::ClampForever;
    WrapMode postWrap = WrapMode::ClampForever;
};

} // namespace Engine
