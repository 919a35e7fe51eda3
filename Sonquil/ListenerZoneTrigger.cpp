/*
 * Turns the trigger events of a single collider, the one on the listener body, into joining and
 * leaving a driver, with the lookup made at start and repeated on entry while it is incomplete.
 */
#include "Sonquil/ListenerZoneTrigger.h"

#include "Sonquil/AudioHub.h"
#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

bool ListenerZoneTrigger::IsReady() const {
    return HasDriver() && listenerCollider;
}

void ListenerZoneTrigger::Resolve() {
    const AudioHub* hub = AudioHub::Instance();
    if (hub == nullptr) {
        return;
    }
    FindDriver(*hub);
    if (const Engine::Transform* body = hub->listenerBody()) {
        listenerCollider = body->gameObject().GetComponent<Engine::Collider>();
    }
}

void ListenerZoneTrigger::Start() {
    Resolve();
    const auto* own = gameObject().GetComponent<Engine::Collider>();
    if (own != nullptr && !own->isTrigger()) {
        Engine::Debug::LogError(zoneLabel + " " + gameObject().name() + " needs a trigger collider", &gameObject());
    }
}

void ListenerZoneTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!IsReady()) {
        Resolve();
    }
    // Other colliders also enter the zone, so the event counts only when it names the listener's
    // own.
    if (!IsReady() || &other != listenerCollider.get()) {
        return;
    }
    inside = true;
    JoinDriver();
}

void ListenerZoneTrigger::OnTriggerExit(Engine::Collider* other) {
    // IsReady has ruled out a missing listener collider, so a null other cannot match.
    if (!IsReady() || other != listenerCollider.get()) {
        return;
    }
    inside = false;
    LeaveDriver();
}

void ListenerZoneTrigger::OnDisable() {
    if (IsReady()) {
        inside = false;
        // Runs even if the listener never entered, so LeaveDriver has to accept a leave without a
        // join.
        LeaveDriver();
    }
}

} // namespace Sonquil
