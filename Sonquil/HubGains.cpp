/*
 * Creates the hub's gains at full volume and guards access to the bus gains by index. The gain
 * objects stay in place for the hub's lifetime, and volume changes only write a new current value
 * into them.
 */
#include "Sonquil/HubGains.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"

namespace Sonquil {

namespace {

bool HasGain(AudioBus bus) {
    const int index = static_cast<int>(bus);
    return index >= 0 && index < BusCount;
}

} // namespace

HubGains::HubGains()
    : masterGain(std::make_unique<GainValue>(1.0f, "Master")), focusGain(std::make_unique<GainValue>(1.0f, "Focus")) {
    for (int i = 0; i < BusCount; ++i) {
        busGains[static_cast<std::size_t>(i)] = std::make_unique<GainValue>(1.0f, "Bus " + std::to_string(i));
    }
}

void HubGains::SetBusVolume(AudioBus bus, float volume) {
    // The cast enum indexes the array, so it is checked first. Clamping happens here because
    // SetCurrent stores any value as given.
    if (HasGain(bus)) {
        busGains[static_cast<std::size_t>(bus)]->SetCurrent(std::clamp(volume, 0.0f, 1.0f));
    }
}

GainValue* HubGains::GetBus(AudioBus bus) const {
    if (!HasGain(bus)) {
        Engine::Debug::LogError("Audio bus " + std::to_string(static_cast<int>(bus)) +
                                " has no gain; routes use buses 0..5");
        return nullptr;
    }
    return busGains[static_cast<std::size_t>(bus)].get();
}

} // namespace Sonquil
