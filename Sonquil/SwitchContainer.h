#pragma once

#include <limits>
#include <string>
#include <vector>

#include "Sonquil/SoundAssetBase.h"
#include "engine/core/Ref.h"

namespace Sonquil {

// Which bounds of its entries a switch compares; Unused selects nothing.
enum class SwitchMode { Integer = 0, Float = 1, Unused = 2 };

// One range of a switch: minimum inclusive, maximum exclusive (but see SelectByInt).
struct SwitchEntry {
    Engine::Ref<SoundAssetBase> asset;
    float floatMin = 0.0f;
    float floatMax = 0.0f;
    int intMin = 0;
    int intMax = 0;
};

// Maps a number to one of several sound assets through ranges, for game code that picks a sound by a
// value (a surface kind, a speed). Main thread.
class SwitchContainer : public SoundAssetBase {
public:
    explicit SwitchContainer(std::string name = "Switch") : SoundAssetBase(std::move(name)) {}

    SwitchMode mode = SwitchMode::Integer;
    Engine::Ref<SoundAssetBase> defaultAsset; // when no range matches
    // A value beyond the lowest or highest bound selects the entry holding that bound.
    bool extendEdges = false;
    std::vector<SwitchEntry> entries;

    // The first entry whose range holds `value`. The top of a range counts as inside when no range
    // begins there. The default asset when none matches, and with a warning in the other mode.
    [[nodiscard]] SoundAssetBase* SelectByInt(int value) const;
    [[nodiscard]] SoundAssetBase* SelectByFloat(float value) const;
    // Refreshes the outer bounds from the entries of the current mode; run after editing them.
    void RecomputeBounds();

    [[nodiscard]] bool Contains(const SoundAssetBase* other) const override;

protected:
    // The default asset is not among them: it plays only when nothing matches.
    void CollectLeaves(std::vector<Sound*>& out) override;

private:
    int intLower = std::numeric_limits<int>::max();
    int intUpper = std::numeric_limits<int>::min();
    float floatLower = std::numeric_limits<float>::max();
    float floatUpper = -std::numeric_limits<float>::max();
};

} // namespace Sonquil
