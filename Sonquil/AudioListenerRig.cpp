/*
 * Claims one audio listener on the rig's own object, destroys the other active ones, and copies
 * the hub camera's pose onto that object on request. Initialize has to run first, since Follow
 * does nothing until then. The camera is looked up through the hub on each Follow, so a changed
 * override shows at the next call.
 */
#include "Sonquil/AudioListenerRig.h"

#include <vector>

#include "Sonquil/AudioHub.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/render/Camera.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

void AudioListenerRig::Initialize(bool follow) {
    if (!ownListener) {
        Engine::AudioListener* found = nullptr;
        ownListener = gameObject().TryGetComponent(found) ? found : gameObject().AddComponent<Engine::AudioListener>();
    }
    // A copy: destroying may change the engine's list.
    const std::vector<Engine::AudioListener*> listeners = Engine::AudioListener::all();
    for (Engine::AudioListener* other : listeners) {
        // Disabled or inactive listeners are skipped, so one that is enabled later stays in the
        // scene.
        if (other == ownListener.get() || !other->IsAlive() || !other->isActiveAndEnabled()) {
            continue;
        }
        Engine::Debug::Log("The audio hub keeps its own listener and removes the one on " + other->gameObject().name(),
                           &other->gameObject());
        Engine::Destroy(other);
    }
    followCamera = follow;
    initialized = true;
}

void AudioListenerRig::Follow() {
    if (!initialized || !followCamera) {
        return;
    }
    const AudioHub* hub = AudioHub::Instance();
    const Engine::Camera* camera = hub != nullptr ? hub->camera() : nullptr;
    // Without a camera the rig keeps its last pose.
    if (camera == nullptr) {
        return;
    }
    const Engine::Transform& from = camera->transform();
    transform().SetPositionAndRotation(from.position(), from.rotation());
}

} // namespace Sonquil
