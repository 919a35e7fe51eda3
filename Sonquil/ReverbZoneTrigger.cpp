#include "Sonquil/ReverbZoneTrigger.h"

#include "Sonquil/AudioHub.h"
#include "Sonquil/ReverbZoneMixer.h"
#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

bool ReverbZoneTrigger::IsReady() const {
    return mixer && listenerCollider;
}

void ReverbZoneTrigger::Resolve() {
    const AudioHub* hub = AudioHub::Instance();
    if (hub == nullptr) {
        return;
    }
    mixer = hub->reverbMixer();
    if (const Engine::Transform* body = hub->listenerBody()) {
        listenerCollider = body->gameObject().GetComponent<Engine::Collider>();
    }
}

void ReverbZoneTrigger::Start() {
    Resolve();
    const auto* own = gameObject().GetComponent<Engine::Collider>();
    if (own != nullptr && !own->isTrigger()) {
        Engine::Debug::LogError("Reverb zone " + gameObject().name() + " needs a trigger collider", &gameObject());
    }
}

void ReverbZoneTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!IsReady()) {
        Resolve();
    }
    if (!IsReady() || &other != listenerCollider.get()) {
        return;
    }
    inside = true;
    mixer->AddZone(*this);
}

void ReverbZoneTrigger::OnTriggerExit(Engine::Collider* other) {
    if (!IsReady() || other != listenerCollider.get()) {
        return;
    }
    inside = false;
    mixer->RemoveZone(*this);
}

void ReverbZoneTrigger::OnDisable() {
    if (IsReady()) {
        inside = false;
        mixer->RemoveZone(*this);
    }
}

} // namespace Sonquil
