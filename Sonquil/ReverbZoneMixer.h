#pragma once

#include <memory>
#include <vector>

#include "Sonquil/ReverbValues.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class AudioMixer;
}

namespace Sonquil {

class ReverbZoneTrigger;

// Blends the presets of the reverb zones the listener is in and glides the mixer's 19 reverb parameters
// toward them, once per frame (the hub calls UpdateMix). Only the zones of the best (lowest) priority
// count; several of them blend as a running halving in list order. On the hub's listener object.
class ReverbZoneMixer final : public Engine::Behaviour {
public:
    // Written to, never owned beyond this reference; none: nothing is written.
    void SetMixer(std::shared_ptr<Engine::AudioMixer> value) { mixer = std::move(value); }
    [[nodiscard]] Engine::AudioMixer* audioMixer() const { return mixer.get(); }

    // True: each frame writes only the dry level, the room level and aux values 4 and 5 (0, -10000, 1, 0),
    // and the current values hold.
    bool bypass = false;

    void AddZone(ReverbZoneTrigger& zone);
    bool RemoveZone(ReverbZoneTrigger& zone);
    [[nodiscard]] const std::vector<Engine::Ref<ReverbZoneTrigger>>& zones() const { return zoneList; }

    void UpdateMix();

    // The values last glided to; all 0 when the mixer is made, so the first second swells toward the
    // targets.
    [[nodiscard]] const ReverbValues& current() const { return values; }
    [[nodiscard]] float Get(ReverbValue value) const { return values[static_cast<std::size_t>(value)]; }
    void Set(ReverbValue value, float v) { values[static_cast<std::size_t>(value)] = v; }

private:
    // False when this frame has no targets (the best zone is gone or has no preset).
    bool ChooseTargets(ReverbValues& targets);
    void Write(ReverbValue value, float v) const;

    std::shared_ptr<Engine::AudioMixer> mixer;
    ReverbValues values{};
    std::vector<Engine::Ref<ReverbZoneTrigger>> zoneList;
};

} // namespace Sonquil
