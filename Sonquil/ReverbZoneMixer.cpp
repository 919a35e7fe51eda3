/*
 * Keeps a list of reverb zones, picks target values from those with the lowest priority number and
 * moves the held values toward them. Unless bypassed, UpdateMix asks ChooseTargets for the
 * targets, eases the values by the frame time and sends them out through Write. Zones come and go
 * through AddZone and RemoveZone, while ChooseTargets prunes and reorders the same list.
 */
#include "Sonquil/ReverbZoneMixer.h"

#include <algorithm>

#include "Sonquil/ReverbZoneTrigger.h"
#include "engine/audio/AudioMixer.h"
#include "engine/runtime/Time.h"

namespace Sonquil {

// Adding a listed zone again does nothing, so it cannot weigh twice in the blend.
void ReverbZoneMixer::AddZone(ReverbZoneTrigger& zone) {
    const auto it = std::find_if(zoneList.begin(), zoneList.end(), [&](const auto& z) { return z.get() == &zone; });
    if (it == zoneList.end()) {
        zoneList.emplace_back(&zone);
    }
}

bool ReverbZoneMixer::RemoveZone(ReverbZoneTrigger& zone) {
    const auto it = std::find_if(zoneList.begin(), zoneList.end(), [&](const auto& z) { return z.get() == &zone; });
    if (it == zoneList.end()) {
        return false;
    }
    zoneList.erase(it);
    return true;
}

void ReverbZoneMixer::Write(ReverbValue value, float v) const {
    if (mixer) {
        static_cast<void>(mixer->SetFloat(ReverbParameterName(value), v));
    }
}

bool ReverbZoneMixer::ChooseTargets(ReverbValues& targets) {
    // A destroyed zone can no longer leave, and sorting with it would have no consistent order: drop it.
    std::erase_if(zoneList, [](const auto& z) { return z.get() == nullptr; });
    // The sort must be stable: the blend depends on order, so zones of equal priority have to keep
    // theirs from frame to frame.
    std::stable_sort(zoneList.begin(), zoneList.end(),
                     [](const auto& a, const auto& b) { return a.get()->priority < b.get()->priority; });
    if (zoneList.empty()) {
        targets = NeutralReverb;
        return true;
    }
    const ReverbZoneTrigger* best = zoneList.front().get();
    const ReverbPreset* bestPreset = best->preset.get();
    if (bestPreset == nullptr) {
        return false;
    }
    targets = bestPreset->values;
    int running = best->priority;
    for (std::size_t i = 1; i < zoneList.size(); ++i) {
        const ReverbZoneTrigger* zone = zoneList[i].get();
        if (zone->priority > running) {
            break;
        }
        running = zone->priority;
        if (const ReverbPreset* p = zone->preset.get()) {
            for (int k = 0; k < ReverbValueCount; ++k) {
                const auto at = static_cast<std::size_t>(k);
                // Each later preset counts half: 0, 100 and 200 in list order give 50, then 125,
                // not the mean of 100.
                targets[at] = (targets[at] + p->values[at]) * 0.5f;
            }
        }
    }
    return true;
}

void ReverbZoneMixer::UpdateMix() {
    if (bypass) {
        Write(ReverbValue::DryLevel, 0.0f);
        Write(ReverbValue::Room, -10000.0f);
        Write(ReverbValue::Aux4, 1.0f);
        Write(ReverbValue::Aux5, 0.0f);
        return;
    }
    ReverbValues targets{};
    if (ChooseTargets(targets)) {
        // A frame of 0.02 s closes 0.1 of the remaining gap; the clamp stops frames over 0.2 s
        // from overshooting.
        const float k = std::clamp(5.0f * Engine::Time::deltaTime(), 0.0f, 1.0f);
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] += (targets[i] - values[i]) * k;
        }
    }
    // Runs even when there were no targets, so the held values are still written.
    for (int i = 0; i < ReverbValueCount; ++i) {
        Write(static_cast<ReverbValue>(i), values[static_cast<std::size_t>(i)]);
    }
}

} // namespace Sonquil
