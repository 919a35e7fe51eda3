#include "Sonquil/AcousticsZoneTrigger.h"

#include "Sonquil/AudioHub.h"
#include "Sonquil/RoomAcousticsEstimator.h"
#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

bool AcousticsZoneTrigger::IsReady() const {
    return estimator && listenerCollider;
}

void AcousticsZoneTrigger::Resolve() {
    const AudioHub* hub = AudioHub::Instance();
    if (hub == nullptr) {
        return;
    }
    estimator = hub->roomAcoustics();
    if (const Engine::Transform* body = hub->listenerBody()) {
        listenerCollider = body->gameObject().GetComponent<Engine::Collider>();
    }
}

void AcousticsZoneTrigger::Start() {
    Resolve();
    const auto* own = gameObject().GetComponent<Engine::Collider>();
    if (own != nullptr && !own->isTrigger()) {
        Engine::Debug::LogError("Acoustics zone " + gameObject().name() + " needs a trigger collider", &gameObject());
    }
}

void AcousticsZoneTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!IsReady()) {
        Resolve();
    }
    if (!IsReady() || &other != listenerCollider.get()) {
        return;
    }
    inside = true;
    estimator->AddZone(*this);
}

void AcousticsZoneTrigger::OnTriggerExit(Engine::Collider* other) {
    if (!IsReady() || other != listenerCollider.get()) {
        return;
    }
    inside = false;
    estimator->RemoveZone(*this);
}

void AcousticsZoneTrigger::OnDisable() {
    if (IsReady()) {
        inside = false;
        estimator->RemoveZone(*this);
    }
}

} // namespace Sonquil
