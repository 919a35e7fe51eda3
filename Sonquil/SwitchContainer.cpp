/*
 * Picks a sound asset by comparing a number with the ranges of a list of entries. SelectByInt and
 * SelectByFloat check the mode, then run one shared search with accessors for their own pair of
 * bounds, and fall back to the default asset. RecomputeBounds must run after the entries or the
 * mode change, since the extend-edges rule compares entries with the outer bounds it stores.
 */
#include "Sonquil/SwitchContainer.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace Sonquil {

namespace {

const char* ModeName(SwitchMode mode) {
    switch (mode) {
    case SwitchMode::Integer:
        return "Integer";
    case SwitchMode::Float:
        return "Float";
    default:
        return "Unused";
    }
}

// The range search shared by both modes; `aboveTop` says whether a value lies beyond an entry's maximum
// for the extend-edges rule (strictly above for whole numbers, at or above for floats).
template <class T, class MinOf, class MaxOf, class AboveTop>
SoundAssetBase* Select(const std::vector<SwitchEntry>& entries, T value, bool extendEdges, T lower, T upper,
                       MinOf minOf, MaxOf maxOf, AboveTop aboveTop) {
    // All three rules are tried on one entry before the next is looked at, so entry order decides
    // between overlapping ranges.
    for (const SwitchEntry& e : entries) {
        const T low = minOf(e);
        const T high = maxOf(e);
        if (low <= value && value < high) {
            return e.asset.get();
        }
        // With outer bounds 0 and 20, a value of -5 takes the first entry starting at 0 and 25
        // takes the first ending at 20. An entry that touches neither bound cannot win by this
        // rule.
        if (extendEdges && ((value < low && low == lower) || (aboveTop(value, high) && high == upper))) {
            return e.asset.get();
        }
        const bool rangeBeginsHere = std::any_of(entries.begin(), entries.end(),
                                                 [&](const SwitchEntry& other) { return minOf(other) == value; });
        // With ranges 0..10 and 10..20, a value of 10 goes to the second, because a range begins
        // there. With 0..10 and 15..20 it stays with the first, while 12 finds nothing.
        if (value == high && !rangeBeginsHere) {
            return e.asset.get();
        }
    }
    return nullptr;
}

} // namespace

void SwitchContainer::RecomputeBounds() {
    // The bounds start reversed so that the first entry replaces both. The float top starts at
    // -max because numeric_limits<float>::min() is a tiny positive number. Only the current mode's
    // pair is then filled; the other keeps these start values.
    intLower = std::numeric_limits<int>::max();
    intUpper = std::numeric_limits<int>::min();
    floatLower = std::numeric_limits<float>::max();
    floatUpper = -std::numeric_limits<float>::max();
    for (const SwitchEntry& e : entries) {
        if (mode == SwitchMode::Integer) {
            intLower = std::min(intLower, e.intMin);
            intUpper = std::max(intUpper, e.intMax);
        } else if (mode == SwitchMode::Float) {
            floatLower = std::min(floatLower, e.floatMin);
            floatUpper = std::max(floatUpper, e.floatMax);
        }
    }
}

SoundAssetBase* SwitchContainer::SelectByInt(int value) const {
    if (mode != SwitchMode::Integer) {
        Engine::Debug::LogWarning("Switch " + name() + " is in " + ModeName(mode) + " mode; asked for a whole number",
                                  this);
        return defaultAsset.get();
    }
    // A whole number equal to the top is left to the search's last rule, so only values strictly
    // above count as beyond it.
    SoundAssetBase* found = Select(
        entries, value, extendEdges, intLower, intUpper, [](const SwitchEntry& e) { return e.intMin; },
        [](const SwitchEntry& e) { return e.intMax; }, [](int v, int high) { return v > high; });
    // An entry that matches but has no asset also gives null, so it too ends in the default asset;
    // later entries are not tried.
    return found != nullptr ? found : defaultAsset.get();
}

SoundAssetBase* SwitchContainer::SelectByFloat(float value) const {
    if (mode != SwitchMode::Float) {
        Engine::Debug::LogWarning("Switch " + name() + " is in " + ModeName(mode) + " mode; asked for a float", this);
        return defaultAsset.get();
    }
    SoundAssetBase* found = Select(
        entries, value, extendEdges, floatLower, floatUpper, [](const SwitchEntry& e) { return e.floatMin; },
        [](const SwitchEntry& e) { return e.floatMax; }, [](float v, float high) { return v >= high; });
    return found != nullptr ? found : defaultAsset.get();
}

bool SwitchContainer::Contains(const SoundAssetBase* other) const {
    return std::any_of(entries.begin(), entries.end(), [other](const SwitchEntry& e) {
        const SoundAssetBase* asset = e.asset.get();
        return asset != nullptr && IsOrContains(asset, other);
    });
}

void SwitchContainer::CollectLeaves(std::vector<Sound*>& out) {
    for (const SwitchEntry& e : entries) {
        if (SoundAssetBase* asset = e.asset.get()) {
            // An entry may hold a container, so it is flattened and `out` receives the sounds
            // inside it.
            for (Sound* leaf : Flatten(asset)) {
                AddLeaf(out, leaf);
            }
        }
    }
}

} // namespace Sonquil
