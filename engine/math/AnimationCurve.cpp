/*
 * Evaluates a curve through keyframes and edits its keys. Evaluate wraps or clamps the time, finds
 * the two keys around it and hands them to EvaluateSegment, which uses a cubic Hermite, or a
 * Bézier solved for time when a side is weighted. The search relies on keyframes being sorted by
 * time, which SetKeys and InsertSorted maintain, so new keys must go in through one of them.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {

bool ByTime(const Keyframe& x, const Keyframe& y) {
    return x.time < y.time;
}

float Clamp01(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// Maps a time outside [start, start + length] back into it for the repeating wrap modes.
float WrapTime(WrapMode mode, float time, float start, float length) {
    const double offset = static_cast<double>(time) - start;
    // floor rounds down for negative offsets too, so times before the start also land inside. With
    // start 0 and length 2, time 5 gives 5 - 2·2 = 1 and time -0.5 gives -0.5 + 2 = 1.5.
    if (mode == WrapMode::Loop) {
        return static_cast<float>(start + (offset - std::floor(offset / length) * length));
    }
    // One period runs forth and back, hence twice the length. With start 0 and length 2, time 3
    // stays 3 within the period of 4 and folds to 2 - |3 - 2| = 1.
    const double twice = 2.0 * length;
    const double repeated = offset - std::floor(offset / twice) * twice;
    return static_cast<float>(start + (length - std::fabs(repeated - length)));
}

bool Repeats(WrapMode mode) {
    return mode == WrapMode::Loop || mode == WrapMode::PingPong;
}

// m0 and m1 are slopes per unit of s, not of time, so callers multiply tangents by the segment's
// duration. The result is v0 at s = 0 and v1 at s = 1.
float Hermite(float v0, float m0, float v1, float m1, float s) {
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * v0 + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * v1 + (s3 - s2) * m1;
}

// Parameter u of the Bézier x(u) = 3(1-u)²u·w0 + 3(1-u)u²·(1-w1) + u³ where x(u) = s. x is monotonic for
// weights in [0, 1]; Newton steps that leave the bracket fall back to bisection.
double SolveBezierParameter(double s, double w0, double w1) {
    // The solution stays between lo and hi; each step moves one of them to the current u.
    double lo = 0.0;
    double hi = 1.0;
    double u = s;
    for (int i = 0; i < 40; ++i) {
        const double v = 1.0 - u;
        // The distance from the target, x(u) - s, so its sign tells which side of the solution u
        // is on.
        const double x = 3 * v * v * u * w0 + 3 * v * u * u * (1 - w1) + u * u * u - s;
        if (std::fabs(x) < 1e-9) {
            break;
        }
        (x > 0 ? hi : lo) = u;
        const double slope = 3 * (v * v * w0 + 2 * v * u * (1 - w1 - w0) + u * u * w1);
        // A flat slope cannot be divided by; -1 lies outside the bracket and so forces the
        // bisection below.
        const double next = slope > 0 ? u - x / slope : -1.0;
        u = next > lo && next < hi ? next : 0.5 * (lo + hi);
    }
    return u;
}

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero, so the curve becomes a single key holding the start value.
    if (timeStart == timeEnd) {
        return AnimationCurve{Keyframe(timeStart, valueStart)};
    }
    const float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{Keyframe(timeStart, valueStart, 0.0f, tangent), Keyframe(timeEnd, valueEnd, tangent, 0.0f)};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) {
        return AnimationCurve{Keyframe(timeStart, valueStart)};
    }
    return AnimationCurve{Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)};
}

float AnimationCurve::Evaluate(float time) const {
    if (keyframes.empty()) {
        return 0.0f;
    }
    const Keyframe& first = keyframes.front();
    const Keyframe& last = keyframes.back();
    const float length = last.time - first.time;
    if (time < first.time) {
        // Written as a negated test so that a zero length, as with a single key, returns the end
        // value and never reaches the division in WrapTime.
        if (!Repeats(preWrap) || !(length > 0.0f)) {
            return first.value;
        }
        time = WrapTime(preWrap, time, first.time, length);
    } else if (time > last.time) {
        if (!Repeats(postWrap) || !(length > 0.0f)) {
            return last.value;
        }
        time = WrapTime(postWrap, time, first.time, length);
    }
    // Finds the first key strictly later than time, so a time exactly on a key makes that key the
    // left end of its segment.
    const auto right = std::upper_bound(keyframes.begin(), keyframes.end(), Keyframe(time, 0.0f), ByTime);
    if (right == keyframes.begin()) {
        return first.value;
    }
    // Reached when time equals the last key's time, which has no segment to its right.
    if (right == keyframes.end()) {
        return last.value;
    }
    return EvaluateSegment(*(right - 1), *right, time);
}

float AnimationCurve::EvaluateSegment(const Keyframe& left, const Keyframe& right, float time) const {
    // An infinite tangent on either side makes a step: the left value holds until the right key's
    // time, where Evaluate already picks the next segment.
    if (std::isinf(left.outTangent) || std::isinf(right.inTangent)) {
        return left.value;
    }
    const float dt = right.time - left.time;
    const float s = (time - left.time) / dt;
    const bool weightedOut = left.weightedMode == WeightedMode::Out || left.weightedMode == WeightedMode::Both;
    const bool weightedIn = right.weightedMode == WeightedMode::In || right.weightedMode == WeightedMode::Both;
    if (!weightedOut && !weightedIn) {
        return Hermite(left.value, left.outTangent * dt, right.value, right.inTangent * dt, s);
    }
    // Control points in time: t0, t0 + w0·dt, t1 - w1·dt, t1; in value: the tangents followed that far.
    const double w0 = weightedOut ? Clamp01(left.outWeight) : Keyframe::DefaultWeight;
    // A side that is not weighted uses the default weight, so one weighted side is enough to take
    // this path.
    const double w1 = weightedIn ? Clamp01(right.inWeight) : Keyframe::DefaultWeight;
    // Time and value are two Béziers over the same u: u is solved from the time one, then put into
    // the value one.
    const double u = SolveBezierParameter(s, w0, w1);
    const double v = 1.0 - u;
    const double y1 = left.value + w0 * dt * left.outTangent;
    const double y2 = right.value - w1 * dt * right.inTangent;
    return static_cast<float>(v * v * v * left.value + 3 * v * v * u * y1 + 3 * v * u * u * y2 +
                              u * u * u * right.value);
}

// Needs exact equality of the floats; among keys with equal times it returns the first, and -1
// when there is none.
int AnimationCurve::IndexAtTime(float time) const {
    const auto it = std::lower_bound(keyframes.begin(), keyframes.end(), Keyframe(time, 0.0f), ByTime);
    return it != keyframes.end() && it->time == time ? static_cast<int>(it - keyframes.begin()) : -1;
}

// Goes after keys of equal time. The position is kept as an offset, since insert may invalidate
// iterators.
int AnimationCurve::InsertSorted(const Keyframe& key) {
    const auto at = std::upper_bound(keyframes.begin(), keyframes.end(), key, ByTime) - keyframes.begin();
    keyframes.insert(keyframes.begin() + at, key);
    return static_cast<int>(at);
}

// A time that is already taken leaves the curve unchanged and returns -1.
int AnimationCurve::AddKey(const Keyframe& key) {
    if (IndexAtTime(key.time) >= 0) {
        return -1;
    }
    return InsertSorted(key);
}

int AnimationCurve::AddKey(float time, float value) {
    const int index = AddKey(Keyframe(time, value));
    if (index < 0) {
        return index;
    }
    const std::size_t at = static_cast<std::size_t>(index);
    // At either end the new key stands in for the missing neighbour, giving a one-sided slope; a
    // lone key has span 0 and gets tangent 0. Adding (1, 1) between (0, 0) and (2, 4) gives (4 -
    // 0) / (2 - 0) = 2. The neighbours' own tangents are not changed.
    const Keyframe& previous = at > 0 ? keyframes[at - 1] : keyframes[at];
    const Keyframe& next = at + 1 < keyframes.size() ? keyframes[at + 1] : keyframes[at];
    const float span = next.time - previous.time;
    const float tangent = span > 0.0f ? (next.value - previous.value) / span : 0.0f;
    keyframes[at].inTangent = tangent;
    keyframes[at].outTangent = tangent;
    return index;
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    CheckIndex(index);
    Keyframe moved = key;
    const int clash = IndexAtTime(key.time);
    // If another key already has the wanted time, the moved key keeps its old time but takes the
    // new value and tangents.
    if (clash >= 0 && clash != index) {
        moved.time = keyframes[static_cast<std::size_t>(index)].time;
    }
    keyframes.erase(keyframes.begin() + index);
    // The key may land elsewhere in the order, so callers must go on with the returned index.
    return InsertSorted(moved);
}

void AnimationCurve::RemoveKey(int index) {
    CheckIndex(index);
    keyframes.erase(keyframes.begin() + index);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // Stable, so keys with equal times keep their given order; unlike AddKey, this accepts such
    // duplicates.
    std::stable_sort(keys.begin(), keys.end(), ByTime);
    keyframes = std::move(keys);
}

const Keyframe& AnimationCurve::operator[](int index) const {
    if (index < 0 || index >= length()) {
        throw IndexOutOfRangeException("Key index " + std::to_string(index) + " is outside [0, " +
                                       std::to_string(length()) + ") of the curve.");
    }
    return keyframes[static_cast<std::size_t>(index)];
}

// Guards the editing methods and throws ArgumentOutOfRangeException, where operator[] throws
// IndexOutOfRangeException for the same range.
void AnimationCurve::CheckIndex(int index) const {
    if (index < 0 || index >= length()) {
        throw ArgumentOutOfRangeException("Key index " + std::to_string(index) + " is outside [0, " +
                                          std::to_string(length()) + ") of the curve.");
    }
}

} // namespace Engine
