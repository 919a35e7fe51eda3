#pragma once

#include "Sonquil/ListenerZoneTrigger.h"
#include "engine/core/Ref.h"

namespace Sonquil {

class ReverbPreset;
class ReverbZoneMixer;

// A trigger volume with a reverb preset: while the hub's listener body is inside it, its preset takes part
// in the hub's reverb mix.
class ReverbZoneTrigger final : public ListenerZoneTrigger {
public:
    ReverbZoneTrigger() : ListenerZoneTrigger("Reverb zone") {}

    Engine::Ref<ReverbPreset> preset;
    int priority = 0; // lower is more important

private:
    void FindDriver(const AudioHub& hub) override;
    [[nodiscard]] bool HasDriver() const override { return static_cast<bool>(mixer); }
    void JoinDriver() override;
    void LeaveDriver() override;

    Engine::Ref<ReverbZoneMixer> mixer;
};

} // namespace Sonquil
