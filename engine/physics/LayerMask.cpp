/*
 * Keeps one process-wide table of layer names and turns names into indices and bit masks. Lookups
 * scan the table, and renaming or resetting it affects later lookups but not masks already built.
 * Access is not locked.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {

constexpr int LayerCount = 32;

std::array<std::string, LayerCount> BuiltinNames() {
    // Slots not set below stay empty, which marks a layer as unnamed.
    std::array<std::string, LayerCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<std::string, LayerCount>& Names() {
    // Built on first use, so it is ready even during static initialisation.
    static std::array<std::string, LayerCount> names = BuiltinNames();
    return names;
}

} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Otherwise an empty name would match the first unnamed layer, 3 in the built-in table.
    if (name.empty()) {
        return -1;
    }
    const auto& names = Names();
    for (int layer = 0; layer < LayerCount; ++layer) {
        // With duplicate names the lowest index wins.
        if (names[layer] == name) {
            return layer;
        }
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LayerCount) {
        return {};
    }
    return Names()[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned bits = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) {
            // Unsigned, because layer 31 uses the sign bit. "Default" and "Water" give 1 | 16 =
            // 17.
            bits |= 1u << layer;
        }
    }
    return static_cast<int>(bits);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= LayerCount) {
        throw ArgumentOutOfRangeException("Layer " + std::to_string(layer) + " is outside 0..31");
    }
    Names()[layer] = std::move(name);
}

void LayerMask::ResetLayerNames() {
    Names() = BuiltinNames();
}

} // namespace Engine
