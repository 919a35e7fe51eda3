#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

// A set of the 32 object layers as bits (bit n = layer n), and the project's layer names. Layers 0, 1, 2,
// 4 and 5 carry the built-in names ("Default", "TransparentFX", "Ignore Raycast", "Water", "UI"); the
// game names the others at start-up.
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }

    // The layer's index, or -1 when no layer has that name.
    [[nodiscard]] static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed layer or an index outside 0..31.
    [[nodiscard]] static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    [[nodiscard]] static int GetMask(std::initializer_list<std::string_view> names);

    // Names a layer (an empty name clears it). Throws ArgumentOutOfRangeException outside 0..31.
    static void SetLayerName(int layer, std::string name);
    // Back to the built-in names only. For tests.
    static void ResetLayerNames();
};

} // namespace Engine
