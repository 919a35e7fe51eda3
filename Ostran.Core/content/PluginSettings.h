#pragma once

#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"

namespace Ostran::Core {

struct PluginSettingsEntry {
    Engine::Ref<Engine::GameObject> target;
    bool enabled = true;
};

// A key binding as data: an engine key code and whether it is on.
struct PluginKeyBinding {
    int keyCode = 0;
    bool enabled = true;
};

// Settings of the game's plug-in folder: switchable object entries and a block of tuning values with
// fixed defaults. Plain data; no code of the game reads the values.
class PluginSettings {
public:
    std::vector<Engine::Ref<Engine::GameObject>> legacyObjects;
    std::vector<PluginSettingsEntry> entries;
    Engine::Ref<Engine::Object> reference;
    std::array<float, 6> primaryTuning{1.0f, 0.1f, 20.0f, 0.4f, 3.0f, 0.1f};
    std::array<int, 3> primaryCounts{1, 20, 1};
    float primaryRange = 10.0f;
    bool primaryEnabled = true;
    float primaryLimit = 100.0f;
    std::array<bool, 4> primaryFlags{};
    bool secondaryEnabled = true;
    std::array<int, 6> secondaryValues{};
    std::array<std::array<float, 3>, 2> secondaryVectors{};
    std::array<int, 2> secondaryCounts{};
    float secondaryRange = 10.0f;
    std::array<double, 2> secondaryTimes{};
    std::array<int, 11> tertiaryValues{};
    std::array<float, 8> scales{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<Engine::Ref<Engine::GameObject>> extraObjects;
    std::array<float, 3> extraTuning{1.0f, 0.1f, 20.0f};
    int extraValue = 0;
    std::array<bool, 4> extraFlags{};
    std::array<int, 5> extraValues{};
    std::array<PluginKeyBinding, 3> keyBindings{{{112, true}, {306, true}, {105, true}}}; // P, left Ctrl, I
    bool finalFlag = false;

    // Appends an enabled entry for the object.
    void AddObject(Engine::GameObject* object) { entries.push_back({Engine::Ref<Engine::GameObject>(object), true}); }

    // The targets of the enabled entries, in entry order.
    [[nodiscard]] std::vector<Engine::Ref<Engine::GameObject>> GetEnabledObjects() const {
        std::vector<Engine::Ref<Engine::GameObject>> result;
        for (const PluginSettingsEntry& entry : entries) {
            if (entry.enabled) {
                result.push_back(entry.target);
            }
        }
        return result;
    }

    // Moves the legacy list into enabled entries and empties it.
    void MigrateLegacyList() {
        for (const auto& object : legacyObjects) {
            entries.push_back({object, true});
        }
        legacyObjects.clear();
    }
};

} // namespace Ostran::Core
