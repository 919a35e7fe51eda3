#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Object;
class Transform;
} // namespace Engine

namespace Sonquil {

class RandomAreaContainer;
class ScatterContainer;
class SoundInstance;
class Voice;

// The timed modes of a sound instance whose asset is a random-area or scatter list: items play at random
// intervals around a centre (scatter items then travel toward a target ahead of it) while the instance is
// registered with the hub. A centre farther from the listener than the list's update distance parks the
// timer until the hub's slow walk finds it near again. Owned by its instance; main thread.
class TimedPlayback {
public:
    explicit TimedPlayback(SoundInstance& owner);
    ~TimedPlayback();
    TimedPlayback(const TimedPlayback&) = delete;
    TimedPlayback& operator=(const TimedPlayback&) = delete;

    // Starts the mode around `centre` (an error without a live one). A random area keeps the time it had
    // counted; scatter counts from 0.
    void Start(Engine::Transform* centre, Engine::Object* playOwner);
    // Stops the timer; with `unregister` the instance also leaves the hub's sets.
    void Stop(bool unregister);
    // A pause stops the timer and leaves the hub's sets; resuming restarts a mode that ran.
    void Pause();
    void Resume();
    void Register();
    void Unregister();

    void UpdateFrame(float dt);
    void UpdateSlow();
    [[nodiscard]] bool IsOutOfRange() const;
    [[nodiscard]] bool IsRunning() const { return running; }
    [[nodiscard]] bool IsParked() const { return parked; }
    [[nodiscard]] float elapsedSeconds() const { return elapsed; }

private:
    struct Mover {
        Engine::Ref<Voice> voice;
        Engine::Vector3 point;
        Engine::Vector3 target;
    };

    [[nodiscard]] float UpdateDistance() const;
    void PlayAreaItem(RandomAreaContainer& area);
    void SpawnScatterItem(ScatterContainer& scatter);
    void MoveScatterItems(ScatterContainer& scatter, float dt);

    SoundInstance& instance; // the owner, which outlives this
    Engine::Ref<Engine::Transform> centre;
    Engine::Ref<Engine::Object> owner;
    float interval = 0.0f;
    float elapsed = 0.0f;
    Engine::Vector3 nextPosition;
    bool followCentre = false;
    bool running = false;
    bool parked = false;
    bool registered = false;
    bool pausedWhileRunning = false;
    std::vector<Mover> movers;
    // Voices' finished handlers hold it weakly, so a voice ending after this went finds nothing.
    std::shared_ptr<TimedPlayback*> self;
};

} // namespace Sonquil
