#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class AudioListener;
}

namespace Sonquil {

// Keeps the scene's one AudioListener on the hub's listener object, which may follow the hub's camera.
// Its position is where the ray-based acoustics and occlusion listen from.
class AudioListenerRig final : public Engine::Behaviour {
public:
    // Gives the rig's object a listener (unless it has one) and destroys every other active listener,
    // with one info line each naming its object; their objects stay. Called once by the hub.
    void Initialize(bool followCamera);
    // Moves the rig onto the hub camera's pose, when set up to follow and a camera is alive.
    void Follow();

    [[nodiscard]] Engine::AudioListener* listener() const { return ownListener.get(); }
    [[nodiscard]] bool IsInitialized() const { return initialized; }
    [[nodiscard]] bool followsCamera() const { return followCamera; }
    void SetFollowCamera(bool value) { followCamera = value; }

private:
    Engine::Ref<Engine::AudioListener> ownListener;
    bool initialized = false;
    bool followCamera = false;
};

} // namespace Sonquil
