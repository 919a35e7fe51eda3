#pragma once

#include <array>

#include "Sonquil/ListenerZoneTrigger.h"
#include "engine/core/Ref.h"

namespace Sonquil {

class RoomAcousticsEstimator;

// A trigger volume that overrides the room estimates while the hub's listener body is inside it: any of
// the four percentages at 0 or more replaces the measured one (several zones average).
class AcousticsZoneTrigger final : public ListenerZoneTrigger {
public:
    AcousticsZoneTrigger() : ListenerZoneTrigger("Acoustics zone") {}

    int reflectivityOverride = -1;
    int dampingOverride = -1;
    int sizeOverride = -1;
    int opennessOverride = -1;
    bool drivesAux = false;
    std::array<float, 5> auxTargets{500.0f, 0.0f, 0.0f, 1.0f, 1.0f};

private:
    void FindDriver(const AudioHub& hub) override;
    [[nodiscard]] bool HasDriver() const override { return static_cast<bool>(estimator); }
    void JoinDriver() override;
    void LeaveDriver() override;

    Engine::Ref<RoomAcousticsEstimator> estimator;
};

} // namespace Sonquil
