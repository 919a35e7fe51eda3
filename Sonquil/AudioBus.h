#pragma once

#include <memory>

#include "Sonquil/GainValue.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Engine {
class AudioMixerGroup;
}

namespace Sonquil {

// The six mix buses with a gain in the hub; None routes nowhere and has no gain. Also the volume kind of
// the game's volume operation.
enum class AudioBus { Bus0 = 0, Bus1 = 1, Bus2 = 2, Bus3 = 3, Bus4 = 4, Bus5 = 5, None = 6 };

inline constexpr int BusCount = 6;

// An output route a sound picks: the hub bus it multiplies in, the mixer group its source plays into and
// the route's own gain.
class BusChannel : public Engine::Object {
public:
    explicit BusChannel(std::string name = "BusChannel") : Engine::Object(std::move(name)) {}

    AudioBus bus = AudioBus::Bus0;
    Engine::Ref<Engine::AudioMixerGroup> mixerGroup;
    // Every voice on this route multiplies this one object in (through a Ref).
    std::unique_ptr<GainValue> gain = std::make_unique<GainValue>(1.0f, "Channel");
};

} // namespace Sonquil
