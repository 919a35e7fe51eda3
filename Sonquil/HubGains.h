#pragma once

#include <array>
#include <memory>

#include "Sonquil/AudioBus.h"
#include "Sonquil/GainValue.h"

namespace Sonquil {

// The hub's eight gains: master, the six buses and the focus gain. Voices hold them by Ref and read their
// current values every frame, so a write here reaches every voice on the bus.
class HubGains {
public:
    HubGains();

    [[nodiscard]] GainValue& master() const { return *masterGain; }
    [[nodiscard]] GainValue& focus() const { return *focusGain; }

    // Clamps into 0..1; a bus outside 0..5 is ignored without a message (it has no gain to set).
    void SetBusVolume(AudioBus bus, float volume);
    // The bus's gain; null with an error for a bus outside 0..5.
    [[nodiscard]] GainValue* GetBus(AudioBus bus) const;

private:
    std::unique_ptr<GainValue> masterGain;
    std::array<std::unique_ptr<GainValue>, BusCount> busGains;
    std::unique_ptr<GainValue> focusGain;
};

} // namespace Sonquil
