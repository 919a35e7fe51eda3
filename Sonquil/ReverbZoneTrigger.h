#pragma once

#include "engine/core/Ref.h"
#include "engine/physics/TriggerListener.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Collider;
}

namespace Sonquil {

class ReverbPreset;
class ReverbZoneMixer;

// A trigger volume with a reverb preset: while the hub's listener body is inside it, its preset takes part
// in the hub's reverb mix. Needs a trigger collider on its object (an error on start otherwise) and a hub
// whose listener body carries a collider; until both exist it does nothing.
class ReverbZoneTrigger final : public Engine::Behaviour, public Engine::TriggerListener {
public:
    Engine::Ref<ReverbPreset> preset;
    int priority = 0; // lower is more important

    [[nodiscard]] bool IsInside() const { return inside; }
    [[nodiscard]] bool IsReady() const;
    void Resolve();

    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider* other) override;

private:
    Engine::Ref<ReverbZoneMixer> mixer;
    Engine::Ref<Engine::Collider> listenerCollider;
    bool inside = false;
};

} // namespace Sonquil
