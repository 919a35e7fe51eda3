#pragma once

#include <array>

#include "engine/core/Ref.h"
#include "engine/physics/TriggerListener.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Collider;
}

namespace Sonquil {

class RoomAcousticsEstimator;

// A trigger volume that overrides the room estimates while the hub's listener body is inside it: any of
// the four percentages at 0 or more replaces the measured one (several zones average). Needs a trigger
// collider on its object and a hub with an estimator and a listener body carrying a collider.
class AcousticsZoneTrigger final : public Engine::Behaviour, public Engine::TriggerListener {
public:
    int reflectivityOverride = -1;
    int dampingOverride = -1;
    int sizeOverride = -1;
    int opennessOverride = -1;
    bool drivesAux = false;
    std::array<float, 5> auxTargets{500.0f, 0.0f, 0.0f, 1.0f, 1.0f};

    [[nodiscard]] bool IsInside() const { return inside; }
    [[nodiscard]] bool IsReady() const;
    void Resolve();

    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider* other) override;

private:
    Engine::Ref<RoomAcousticsEstimator> estimator;
    Engine::Ref<Engine::Collider> listenerCollider;
    bool inside = false;
};

} // namespace Sonquil
