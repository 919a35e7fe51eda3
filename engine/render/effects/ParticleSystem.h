#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/HookToken.h"
#include "engine/math/RandomGenerator.h"
#include "engine/render/Renderer.h"
#include "engine/render/effects/ParticleModules.h"

namespace Engine {

class Material;
class Mesh;

// CPU particles drawn as camera-facing quads in one draw per system. The system simulates in the Update
// phase of each frame (after the behaviours' Update and the other Update hooks) with the scaled Time::deltaTime while
// its object is active; it does not need the component to be enabled, only drawing does. Its random draws come from its
// own generator, seeded with `randomSeed` whenever it starts from the stopped state, so a seed always replays the same
// particles. With playOnAwake the system starts in the first frame its object is active, and that frame's step already
// emits (so 10/s over twenty 0.1 s frames gives 20 particles).
//
// Stepping: living particles age and move first, then new ones are born at the end of the step with
// their full lifetime. Emission over time carries fractions from step to step, so rate × simulated time
// particles are born (rounded down); a burst fires in the step whose time span [before, after) holds
// its time in the cycle. A particle dies in the step where its remaining lifetime reaches 0.
//
// The material's "_Color" and "_MainTex" are used; the draw itself uses the billboard shader. The quads
// of one system are drawn in the order of the particles (no sorting by distance within a system).
class ParticleSystem final : public Renderer {
public:
    // Everything a clone copies besides the renderer's materials (the particles and the playing
    // state are not copied).
    struct Settings {
        ParticleMainModule main;
        ParticleEmissionModule emission;
        ParticleShapeModule shape;
        ParticleColorOverLifetimeModule colorOverLifetime;
        ParticleSizeOverLifetimeModule sizeOverLifetime;
        int randomSeed = 0;
    };

    ParticleSystem();
    ~ParticleSystem() override;

    [[nodiscard]] ParticleMainModule& main() { return settings.main; }
    [[nodiscard]] const ParticleMainModule& main() const { return settings.main; }
    [[nodiscard]] ParticleEmissionModule& emission() { return settings.emission; }
    [[nodiscard]] ParticleShapeModule& shape() { return settings.shape; }
    [[nodiscard]] ParticleColorOverLifetimeModule& colorOverLifetime() { return settings.colorOverLifetime; }
    [[nodiscard]] ParticleSizeOverLifetimeModule& sizeOverLifetime() { return settings.sizeOverLifetime; }

    [[nodiscard]] int randomSeed() const { return settings.randomSeed; }
    void SetRandomSeed(int value) { settings.randomSeed = value; }

    // Starts from the stopped state (time 0, new random sequence) or resumes from a pause; no effect
    // while playing. The children's systems (active or not) follow with withChildren.
    void Play(bool withChildren = true);
    // Stops emitting. With StopEmitting the particles live on and isPlaying stays true until the last
    // one dies; with StopEmittingAndClear they go at once and the system is stopped.
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Freezes the simulation until Play.
    void Pause(bool withChildren = true);
    // Removes every particle; playing state and time are unchanged.
    void Clear(bool withChildren = true);
    // Advances `seconds` at once in steps of at most 1/50 s (from a fresh start with restart), then
    // leaves the system paused. Throws ArgumentOutOfRangeException for a negative or non-finite time.
    void Simulate(float seconds, bool withChildren = true, bool restart = true);
    // Emits `count` particles now (also while stopped; they then simulate as a stopping system does).
    void Emit(int count);

    [[nodiscard]] bool isPlaying() const { return state != State::Stopped && !paused; }
    [[nodiscard]] bool isEmitting() const { return state == State::Playing && !paused; }
    [[nodiscard]] bool isPaused() const { return paused; }
    [[nodiscard]] bool isStopped() const { return state == State::Stopped; }
    [[nodiscard]] int particleCount() const { return static_cast<int>(particles.size()); }
    // Seconds into the current cycle.
    [[nodiscard]] float time() const { return static_cast<float>(cycleTime); }
    // The live particles; valid until the next simulation step or control call.
    [[nodiscard]] std::span<const Particle> GetParticles() const { return particles; }

    // One simulation step of dt seconds (the frame hook calls it with Time::deltaTime).
    void Step(float dt);

    [[nodiscard]] Bounds localBounds() const override;
    void Collect(DrawList& list) override;
    // Copies the settings and the seed; the copy starts stopped (and plays on awake if set).
    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    enum class State { Stopped, Playing, Stopping };

    void ForEachSystem(bool withChildren, void (ParticleSystem::*action)());
    void PlaySelf();
    void StopEmittingSelf();
    void StopAndClearSelf();
    void PauseSelf() { paused = true; }
    void ClearSelf() { particles.clear(); }
    void OnFrame();
    void Restart();
    void AgeAndMove(float dt);
    void EmitOverStep(float dt);
    void EmitSegment(double from, double to);
    void Spawn(int count);
    [[nodiscard]] Particle MakeParticle();
    void RebuildMesh();
    [[nodiscard]] Material* DrawMaterial();

    Settings settings;
    RandomGenerator random;
    std::vector<Particle> particles;
    State state = State::Stopped;
    bool paused = false;
    bool awoken = false;
    double cycleTime = 0.0;
    double emissionCarry = 0.0;
    std::unique_ptr<Mesh> mesh;
    std::unique_ptr<Material> drawMaterial;
    bool meshDirty = true;
    float largestSize = 0.0f; // as of the last mesh build
    std::vector<Vector3> centres;
    std::vector<Vector3> corners;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<int> indices;
    HookToken frameHook;
};

} // namespace Engine
