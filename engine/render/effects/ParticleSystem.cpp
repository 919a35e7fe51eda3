/*
 * Runs the particle simulation as a state machine: Stopped, Playing (emitting) and Stopping (no
 * timed emission while the remaining particles live out), with pausing kept as a separate flag.
 * The frame hook and Simulate both drive Step, which ages and moves the living particles and then
 * emits for the same time span through EmitOverStep, EmitSegment and Spawn. The public controls go
 * through ForEachSystem to reach this system alone or those of its children as well. Steps, spawns
 * and restarts mark the mesh dirty, which tells the drawing side to rebuild it.
 */
#include "engine/render/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/effects/ParticleShape.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {

constexpr float Gravity = -9.81f;
constexpr float MinimumDuration = 0.05f; // keeps a looping cycle from spinning on a tiny duration
constexpr float SimulateStep = 0.02f;

} // namespace

ParticleSystem::ParticleSystem() {
    Ref<ParticleSystem> self(this);
    // After the other Update hooks (ticking services), so settings they change apply this frame.
    constexpr int AfterOtherUpdateHooks = 1000;
    frameHook = FrameLoop::AddHook(
        FramePhase::Update,
        [self] {
            if (ParticleSystem* system = self.get()) {
                system->OnFrame();
            }
        },
        AfterOtherUpdateHooks);
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::OnFrame() {
    if (!gameObject().activeInHierarchy()) {
        return;
    }
    // Play, Stop, Simulate and Emit also set awoken, so an explicit call before the first active
    // frame takes the place of play on awake; a system stopped early stays stopped.
    if (!awoken) {
        awoken = true;
        if (settings.main.playOnAwake && state == State::Stopped) {
            Restart();
        }
    }
    Step(Time::deltaTime());
}

void ParticleSystem::ForEachSystem(bool withChildren, void (ParticleSystem::*action)()) {
    if (!withChildren) {
        (this->*action)();
        return;
    }
    for (ParticleSystem* system : GetComponentsInChildren<ParticleSystem>(true)) {
        (system->*action)();
    }
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(withChildren, &ParticleSystem::PlaySelf);
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForEachSystem(withChildren, behavior == ParticleSystemStopBehavior::StopEmittingAndClear
                                    ? &ParticleSystem::StopAndClearSelf
                                    : &ParticleSystem::StopEmittingSelf);
}

void ParticleSystem::Pause(bool withChildren) {
    ForEachSystem(withChildren, &ParticleSystem::PauseSelf);
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(withChildren, &ParticleSystem::ClearSelf);
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        throw ArgumentOutOfRangeException("ParticleSystem.Simulate: time " + std::to_string(seconds) +
                                          " must be a finite number of seconds >= 0");
    }
    std::vector<ParticleSystem*> systems{this};
    if (withChildren) {
        systems = GetComponentsInChildren<ParticleSystem>(true);
    }
    for (ParticleSystem* system : systems) {
        system->awoken = true;
        if (restart || system->state == State::Stopped) {
            system->Restart();
        }
        // Step ignores a paused system, so the flag is lifted for the loop and set again
        // afterwards to keep the frame hook from moving on past the simulated moment.
        system->paused = false;
        // Rounding up keeps each step at about 0.02 s or less: 0.05 s becomes 3 steps of 0.0167 s.
        // The small slack stops a quotient a hair above a whole number from adding a step. Zero
        // seconds gives zero steps, so the division below is not reached.
        const int steps = static_cast<int>(std::ceil(seconds / SimulateStep - 1e-4f));
        for (int i = 0; i < steps; ++i) {
            system->Step(seconds / static_cast<float>(steps));
        }
        system->paused = true;
    }
}

void ParticleSystem::Emit(int count) {
    awoken = true;
    if (count <= 0) {
        return;
    }
    // Stopping lets Step age these particles without starting timed emission.
    if (state == State::Stopped) {
        state = State::Stopping;
    }
    Spawn(count);
    // Nothing was spawned, for example because maxParticles is 0, so there is nothing to live out.
    if (state == State::Stopping && particles.empty()) {
        state = State::Stopped;
    }
}

void ParticleSystem::Restart() {
    particles.clear();
    cycleTime = 0.0;
    emissionCarry = 0.0;
    random.InitState(settings.randomSeed);
    state = State::Playing;
    paused = false;
    meshDirty = true;
}

void ParticleSystem::PlaySelf() {
    awoken = true;
    if (state == State::Stopped) {
        Restart();
        return;
    }
    // The particles still alive are kept and the random sequence runs on; only the emission cycle
    // starts over. Reseeding happens in Restart alone.
    if (state == State::Stopping) {
        state = State::Playing;
        cycleTime = 0.0;
        emissionCarry = 0.0;
    }
    paused = false;
}

void ParticleSystem::StopEmittingSelf() {
    awoken = true;
    paused = false;
    cycleTime = 0.0;
    if (state == State::Playing) {
        state = State::Stopping;
    }
    // With no particles left the system stops here rather than at the next Step.
    if (particles.empty()) {
        state = State::Stopped;
    }
}

void ParticleSystem::StopAndClearSelf() {
    awoken = true;
    paused = false;
    cycleTime = 0.0;
    particles.clear();
    state = State::Stopped;
    meshDirty = true;
}

void ParticleSystem::Step(float dt) {
    // The negated comparison rejects a NaN step as well as zero and negative ones.
    if (state == State::Stopped || paused || !(dt > 0.0f)) {
        return;
    }
    AgeAndMove(dt);
    if (state == State::Playing) {
        EmitOverStep(dt);
    }
    // Checked after emission, because a cycle without looping can enter Stopping during this very
    // step.
    if (state == State::Stopping && particles.empty()) {
        state = State::Stopped;
    }
    meshDirty = true;
}

void ParticleSystem::AgeAndMove(float dt) {
    Vector3 gravity(0.0f, Gravity * settings.main.gravityModifier, 0.0f);
    // Local particles keep their velocity in the object's axes, so world gravity is turned into
    // them; a rotated system still pulls its particles down in the world.
    if (settings.main.simulationSpace == ParticleSystemSimulationSpace::Local) {
        gravity = transform().InverseTransformDirection(gravity);
    }
    // Survivors are copied down over the dead, which preserves their order and thus the draw
    // order. If B dies among A, B and C, C moves to slot 1 and the resize leaves two.
    size_t kept = 0;
    for (Particle& p : particles) {
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.0f) {
            continue;
        }
        // Velocity changes before position, so the move already includes this step's gravity;
        // swapping the two lines would alter the paths.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float age = p.startLifetime > 0.0f ? 1.0f - p.remainingLifetime / p.startLifetime : 1.0f;
        p.size = settings.sizeOverLifetime.enabled ? p.startSize * settings.sizeOverLifetime.size.Evaluate(age)
                                                   : p.startSize;
        p.color = settings.colorOverLifetime.enabled ? p.startColor * settings.colorOverLifetime.color.Evaluate(age)
                                                     : p.startColor;
        particles[kept++] = p;
    }
    particles.resize(kept);
}

void ParticleSystem::EmitOverStep(float dt) {
    const double duration = std::max(settings.main.duration, MinimumDuration);
    double left = dt;
    while (left > 0.0 && state == State::Playing) {
        // A step is cut at the end of the cycle so that bursts can be compared with cycle time.
        // With duration 1, cycleTime 0.9 and a step of 0.3, the segments are 0.9 to 1.0 and 0 to
        // 0.2, and a burst at 0 fires in the second.
        const double span = std::min(left, duration - cycleTime);
        EmitSegment(cycleTime, cycleTime + span);
        cycleTime += span;
        left -= span;
        if (cycleTime >= duration) {
            if (settings.main.loop) {
                cycleTime = 0.0;
            } else {
                cycleTime = duration;
                // Leaving Playing also ends the loop, so the rest of the step emits nothing.
                state = State::Stopping;
            }
        }
    }
}

void ParticleSystem::EmitSegment(double from, double to) {
    if (!settings.emission.enabled) {
        return;
    }
    // At 10 per second a step of 0.25 s adds 2.5: two particles are born and 0.5 is carried, so
    // the next such step reaches 3.0 and yields three.
    emissionCarry += std::max(settings.emission.rateOverTime, 0.0f) * (to - from);
    // A whole particle is due once the carry is within rounding of the next integer, so that rate × time
    // comes out whole even when the steps' float lengths add up a hair short.
    const double whole = std::floor(emissionCarry + 1e-6);
    emissionCarry -= whole;
    // The limit keeps the conversion to int in range for a huge rate.
    int count = static_cast<int>(std::min(whole, 1e9));
    for (const ParticleBurst& burst : settings.emission.bursts) {
        // The half-open test fires a burst lying on a segment boundary once, in the segment that
        // starts there.
        if (burst.time >= from && burst.time < to && burst.count > 0) {
            count += burst.count;
        }
    }
    Spawn(count);
}

void ParticleSystem::Spawn(int count) {
    // A negative maximum counts as 0; cast directly to size_t it would become an enormous cap.
    const size_t cap = static_cast<size_t>(std::max(settings.main.maxParticles, 0));
    for (int i = 0; i < count && particles.size() < cap; ++i) {
        particles.push_back(MakeParticle());
    }
    meshDirty = true;
}

Particle ParticleSystem::MakeParticle() {
    // The order of the draws (shape, lifetime, speed, size, colour) decides what a seed replays,
    // so reordering them changes the particles of existing seeds.
    const detail::ShapeSample sample = detail::SampleShape(settings.shape, random);
    Particle p;
    p.startLifetime = settings.main.startLifetime.Pick(random);
    p.remainingLifetime = p.startLifetime;
    const float speed = settings.main.startSpeed.Pick(random);
    p.startSize = settings.main.startSize.Pick(random);
    p.startColor = settings.main.startColor.Pick(random);
    if (settings.main.simulationSpace == ParticleSystemSimulationSpace::World) {
        p.position = transform().TransformPoint(sample.position);
        p.velocity = transform().TransformDirection(sample.direction) * speed;
    } else {
        p.position = sample.position;
        p.velocity = sample.direction * speed;
    }
    // New particles skip AgeAndMove in the step of their birth, so the curves are applied here at
    // age 0 for their first draw.
    p.size =
        settings.sizeOverLifetime.enabled ? p.startSize * settings.sizeOverLifetime.size.Evaluate(0.0f) : p.startSize;
    p.color = settings.colorOverLifetime.enabled ? p.startColor * settings.colorOverLifetime.color.Evaluate(0.0f)
                                                 : p.startColor;
    return p;
}

} // namespace Engine
