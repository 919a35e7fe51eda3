/*
 * Plays the items of a random-area or scatter list one after another at random intervals around a
 * centre, on behalf of a SoundInstance. Start draws the first interval and registers the instance
 * with the hub, whose frame updates count time, start items and move scatter voices. When the list
 * has an update distance, slow updates also run and park the playback by taking it off the frame
 * list while the listener is too far away. Pause and Stop end the timing; voices already started
 * are not stopped by them.
 */
#include "Sonquil/TimedPlayback.h"

#include <algorithm>
#include <cmath>

#include "Sonquil/AudioHub.h"
#include "Sonquil/RandomAreaContainer.h"
#include "Sonquil/ScatterContainer.h"
#include "Sonquil/SoundInstance.h"
#include "Sonquil/SoundListContainer.h"
#include "Sonquil/Voice.h"
#include "engine/core/Debug.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

namespace {

constexpr int Frame = static_cast<int>(HubUpdateKind::Frame);
constexpr int Slow = static_cast<int>(HubUpdateKind::Slow);

Engine::Vector3 MoveTowards(Engine::Vector3 from, Engine::Vector3 to, float step) {
    const Engine::Vector3 d = to - from;
    const float squared = d.sqrMagnitude();
    // The zero test avoids dividing by a zero length. A step of 3 with 2 left lands exactly on the
    // target instead of passing it. The sign test matters because squaring would make a negative
    // step look like arrival.
    if (squared == 0.0f || (step >= 0.0f && step * step >= squared)) {
        return to;
    }
    return from + d / std::sqrt(squared) * step;
}

} // namespace

TimedPlayback::TimedPlayback(SoundInstance& owner) : instance(owner), self(std::make_shared<TimedPlayback*>(this)) {}

TimedPlayback::~TimedPlayback() {
    if (registered) {
        AudioHub::Forget(&instance); // the instance is going: no queued removal, no call after this
    }
}

// Zero means no distance limit: Register then uses frame updates alone.
float TimedPlayback::UpdateDistance() const {
    if (const auto* area = dynamic_cast<const RandomAreaContainer*>(instance.asset())) {
        return area->activationDistance;
    }
    if (const auto* scatter = dynamic_cast<const ScatterContainer*>(instance.asset())) {
        return scatter->updateDistance;
    }
    return 0.0f;
}

void TimedPlayback::Start(Engine::Transform* around, Engine::Object* playOwner) {
    SoundAssetBase* asset = instance.asset();
    if (!Engine::IsAlive(around)) {
        Engine::Debug::LogError("Timed list " + (asset != nullptr ? asset->name() : std::string("(none)")) +
                                    " needs a live centre to play around",
                                playOwner);
        return;
    }
    centre = around;
    owner = playOwner;
    if (auto* area = dynamic_cast<RandomAreaContainer*>(asset)) {
        interval = area->NextInterval();
        nextPosition = around->position(); // the first item plays at the centre itself
        // Only when both radii are 0 do the items follow the centre; otherwise each stays at the
        // point drawn for it.
        followCentre = area->maxRadius == area->minRadius && area->minRadius == 0.0f;
    } else if (auto* scatter = dynamic_cast<ScatterContainer*>(asset)) {
        interval = Engine::Random::Range(scatter->minInterval, scatter->maxInterval);
        elapsed = 0.0f;
    }
    running = true;
    Register();
}

void TimedPlayback::Register() {
    if (!running) {
        return;
    }
    registered = true;
    if (UpdateDistance() > 0.0f) {
        // The slow registration stays while parked, since it is what notices the listener coming
        // back.
        AudioHub::Register(Slow, &instance);
        parked = IsOutOfRange();
        if (!parked) {
            AudioHub::Register(Frame, &instance);
        }
    } else {
        AudioHub::Register(Frame, &instance);
    }
}

void TimedPlayback::Unregister() {
    if (registered) {
        // Both lists are cleared whatever `parked` says, so a stop while out of range also ends
        // the slow updates.
        AudioHub::Unregister(Frame, &instance);
        AudioHub::Unregister(Slow, &instance);
        registered = false;
    }
}

void TimedPlayback::Pause() {
    // Must be read before Stop clears `running`. A playback that was not running is not started by
    // Resume.
    pausedWhileRunning = running;
    Stop(true);
}

void TimedPlayback::Resume() {
    if (pausedWhileRunning) {
        pausedWhileRunning = false;
        running = true;
        Register();
    }
}

void TimedPlayback::Stop(bool unregister) {
    running = false;
    if (unregister) {
        Unregister();
    }
}

bool TimedPlayback::IsOutOfRange() const {
    const Engine::Transform* c = centre.get();
    const float distance = UpdateDistance();
    // A lost centre counts as in range. This brings a parked playback back to frame updates, where
    // UpdateFrame sees the loss and shuts it down.
    if (c == nullptr || !(distance > 0.0f) || AudioHub::Instance() == nullptr) {
        return false;
    }
    return (c->position() - AudioHub::ListenerPosition()).magnitude() > distance;
}

void TimedPlayback::UpdateSlow() {
    const bool far = IsOutOfRange();
    // Registration changes only when the range state flips, so staying near or far does not add or
    // remove it again.
    if (!parked && far) {
        AudioHub::Unregister(Frame, &instance);
        parked = true;
    } else if (parked && !far) {
        AudioHub::Register(Frame, &instance);
        parked = false;
    }
}

void TimedPlayback::UpdateFrame(float dt) {
    if (!running) {
        return;
    }
    if (!centre) {
        instance.StopParts(false, true, -1.0f); // the centre went: every voice fades, the mode leaves the hub
        Stop(true);
        return;
    }
    elapsed += dt;
    auto* area = dynamic_cast<RandomAreaContainer*>(instance.asset());
    auto* scatter = area == nullptr ? dynamic_cast<ScatterContainer*>(instance.asset()) : nullptr;
    // Time past the interval is not carried over: with an interval of 2, reaching 2.03 starts an
    // item and counts again from 0. Time does not advance while parked, because no frame updates
    // arrive.
    if (elapsed > interval) {
        if (area != nullptr) {
            PlayAreaItem(*area);
        } else if (scatter != nullptr) {
            SpawnScatterItem(*scatter);
        }
        elapsed = 0.0f; // also after a refused play: the next try comes one interval later
    }
    if (scatter != nullptr) {
        MoveScatterItems(*scatter, dt);
    }
}

void TimedPlayback::PlayAreaItem(RandomAreaContainer& area) {
    PlayOptions options;
    options.position = nextPosition;
    options.owner = owner;
    options.follow = followCentre ? centre : Engine::Ref<Engine::Transform>();
    options.gains = instance.gains();
    options.parameterCallback = instance.parameterSource();
    Voice* voice = SoundListContainer::PlayLeaf(area, options);
    // A refused play leaves nextPosition and the interval as they were, so the next try repeats
    // the same point after the same wait.
    if (voice == nullptr) {
        return;
    }
    instance.Adopt(*voice);
    // The next point is drawn now, around where the centre is at this moment, and does not shift
    // if the centre moves before the item plays.
    if (const Engine::Transform* c = centre.get()) {
        nextPosition = area.RandomPoint(*c);
    }
    interval = area.NextInterval();
}

void TimedPlayback::SpawnScatterItem(ScatterContainer& scatter) {
    // UpdateFrame has just checked the centre, which this dereference relies on.
    const auto [start, target] = scatter.ComputePoints(*centre.get());
    PlayOptions options;
    options.position = start;
    options.owner = owner;
    options.gains = instance.gains();
    options.parameterCallback = instance.parameterSource();
    Voice* voice = SoundListContainer::PlayLeaf(scatter, options);
    if (voice == nullptr) {
        return;
    }
    instance.Adopt(*voice);
    movers.push_back({voice, start, target});
    // The voice can finish after this object is gone. `self` dies with the object, so the weak
    // pointer then fails to lock and the handler does nothing. The erase also drops movers whose
    // voice no longer exists.
    voice->Finished.Add([weak = std::weak_ptr<TimedPlayback*>(self)](Voice& finished) {
        if (const auto alive = weak.lock()) {
            std::erase_if((*alive)->movers, [&](const Mover& m) { return m.voice.get() == &finished || !m.voice; });
        }
    });
    interval = Engine::Random::Range(scatter.minInterval, scatter.maxInterval);
}

void TimedPlayback::MoveScatterItems(ScatterContainer& scatter, float dt) {
    if (scatter.faceCamera) {
        const AudioHub* hub = AudioHub::Instance();
        const Engine::Camera* camera = hub != nullptr ? hub->camera() : nullptr;
        if (Engine::Transform* c = centre.get(); c != nullptr && camera != nullptr) {
            // This turns the centre itself, not the voices.
            c->LookAt(camera->transform());
        }
    }
    // With a travel time of 4, a distance of 8 and dt 0.5, the step is 1 unit. A travel time of 0
    // or less keeps the points where they started.
    const float step = scatter.travelTime > 0.0f ? dt / scatter.travelTime * scatter.travelDistance : 0.0f;
    // The share of the remaining gap that a voice closes this frame: a rate of 10 at dt 0.02 gives
    // 0.2. The clamp at 1 stops a long frame from overshooting.
    const float follow = std::clamp(dt * scatter.followRate, 0.0f, 1.0f);
    // Downward: a voice that stops at once leaves the list through its finished handler.
    for (std::size_t i = movers.size(); i-- > 0;) {
        // One stop can erase more than one mover, so the index is checked again before use.
        if (i >= movers.size()) {
            continue;
        }
        Voice* voice = movers[i].voice.get();
        if (voice == nullptr) {
            continue;
        }
        // Two motions are layered: `point` travels to the target at constant speed, and the voice
        // eases after `point`, trailing behind it.
        movers[i].point = MoveTowards(movers[i].point, movers[i].target, step);
        Engine::Transform& t = voice->transform();
        const Engine::Vector3 v = t.position() + (movers[i].point - t.position()) * follow;
        t.SetPosition(v);
        // Arrival is judged by the voice's own eased position, so it comes later than `point`
        // reaching the target.
        if (scatter.stopOnArrival && ScatterContainer::IsWithin(v, movers[i].target, 1.0f)) {
            voice->Stop(-1.0f);
        }
    }
}

} // namespace Sonquil
