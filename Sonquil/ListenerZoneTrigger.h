#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/physics/TriggerListener.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Collider;
}

namespace Sonquil {

class AudioHub;

// A trigger volume that tells one of the hub's drivers (the reverb mixer, the room estimator) when the
// hub's listener body enters and leaves it. Needs a trigger collider on its object (an error on start
// otherwise) and a hub with that driver and a listener body carrying a collider; until both exist it does
// nothing, and it looks for them again at the next entry.
class ListenerZoneTrigger : public Engine::Behaviour, public Engine::TriggerListener {
public:
    [[nodiscard]] bool IsInside() const { return inside; }
    [[nodiscard]] bool IsReady() const;
    void Resolve();

    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider* other) override;

protected:
    // `label` names the kind of zone in its errors ("Reverb zone").
    explicit ListenerZoneTrigger(std::string label) : zoneLabel(std::move(label)) {}

private:
    // Takes the hub's driver of this kind of zone.
    virtual void FindDriver(const AudioHub& hub) = 0;
    [[nodiscard]] virtual bool HasDriver() const = 0;
    virtual void JoinDriver() = 0;
    virtual void LeaveDriver() = 0;

    std::string zoneLabel;
    Engine::Ref<Engine::Collider> listenerCollider;
    bool inside = false;
};

} // namespace Sonquil
