/*
 * Keeps colour keys and alpha keys as two independent lists and samples both at the same t.
 * SetKeys is where input is checked and sorted, and EvaluateKeys depends on that: it needs a
 * non-empty list in time order. Evaluate clamps t, takes the colour from one list, then replaces
 * its alpha with the result from the other.
 */
#include "engine/math/Gradient.h"

#include <algorithm>
#include <string>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {

template <typename Key>
void CheckKeyCount(std::span<const Key> keys, const char* kind) {
    if (keys.empty() || keys.size() > static_cast<std::size_t>(Gradient::MaxKeys)) {
        throw ArgumentException(std::string("A gradient needs 1 to ") + std::to_string(Gradient::MaxKeys) + " " + kind +
                                " keys, got " + std::to_string(keys.size()) + ".");
    }
}

template <typename Key>
std::vector<Key> SortedByTime(std::span<const Key> keys) {
    std::vector<Key> sorted(keys.begin(), keys.end());
    // Keys with equal times keep the caller's order, which matters because the search in
    // EvaluateKeys stops at the first of them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Key& x, const Key& y) { return x.time < y.time; });
    return sorted;
}

// Evaluates one key list; `read` gives a key's value (colour or alpha).
template <typename Key, typename Value, typename Read>
Value EvaluateKeys(const std::vector<Key>& keys, float t, GradientMode mode, Read read) {
    const auto after = std::find_if(keys.begin(), keys.end(), [t](const Key& key) { return key.time >= t; });
    if (after == keys.end()) {
        return read(keys.back());
    }
    // Testing for the first key here also guarantees that a previous key exists below.
    if (after == keys.begin() || mode == GradientMode::Fixed || after->time == t) {
        return read(*after);
    }
    const Key& before = *(after - 1);
    // The times differ here, since before.time < t < after->time, so the divisor is not zero. Keys
    // at 0.2 and 0.6 with t = 0.3 give f = 0.25.
    const float f = (t - before.time) / (after->time - before.time);
    const Value from = read(before);
    return from + (read(*after) - from) * f;
}

} // namespace

Gradient::Gradient()
    : colors{GradientColorKey(Color::white, 0.0f), GradientColorKey(Color::white, 1.0f)},
      alphas{GradientAlphaKey(1.0f, 0.0f), GradientAlphaKey(1.0f, 1.0f)} {}

void Gradient::SetKeys(std::span<const GradientColorKey> colorKeys, std::span<const GradientAlphaKey> alphaKeys) {
    CheckKeyCount(colorKeys, "colour");
    CheckKeyCount(alphaKeys, "alpha");
    // Sort into locals before assigning: SetColorKeys and SetAlphaKeys pass a span over this
    // gradient's own list, which must stay intact while it is read. A throw while copying also
    // leaves both lists as they were.
    auto sortedColors = SortedByTime(colorKeys);
    auto sortedAlphas = SortedByTime(alphaKeys);
    colors = std::move(sortedColors);
    alphas = std::move(sortedAlphas);
}

Color Gradient::Evaluate(float t) const {
    t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f; // NaN reads as 0
    // The colour keys' own alpha is blended here too, but the next statement overwrites it.
    Color color = EvaluateKeys<GradientColorKey, Color>(colors, t, gradientMode,
                                                        [](const GradientColorKey& key) { return key.color; });
    color.a = EvaluateKeys<GradientAlphaKey, float>(alphas, t, gradientMode,
                                                    [](const GradientAlphaKey& key) { return key.alpha; });
    return color;
}

} // namespace Engine
