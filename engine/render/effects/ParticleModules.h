#pragma once

#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/math/Vector3.h"

namespace Engine {

class RandomGenerator;

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemShapeType { Sphere, Hemisphere, Cone, Box, Circle };

// A value picked per particle between two constants (equal constants: no random draw).
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;
    constexpr ParticleRange(float value = 0.0f) : min(value), max(value) {} // implicit: a constant converts
    constexpr ParticleRange(float low, float high) : min(low), max(high) {}
    [[nodiscard]] float Pick(RandomGenerator& random) const;
};

// A colour picked per particle between two colours (equal colours: no random draw).
struct ParticleColorRange {
    Color min = Color(1, 1, 1, 1);
    Color max = Color(1, 1, 1, 1);
    constexpr ParticleColorRange(Color value = Color(1, 1, 1, 1)) : min(value), max(value) {} // implicit, as above
    constexpr ParticleColorRange(Color low, Color high) : min(low), max(high) {}
    [[nodiscard]] Color Pick(RandomGenerator& random) const;
};

struct ParticleMainModule {
    float duration = 5.0f; // seconds of one emission cycle
    bool loop = true;
    ParticleRange startLifetime = 5.0f;
    ParticleRange startSpeed = 5.0f;
    ParticleRange startSize = 1.0f;
    ParticleColorRange startColor;
    float gravityModifier = 0.0f; // × (0, -9.81, 0) in world space
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    int maxParticles = 1000; // emission beyond it is dropped
    bool playOnAwake = true;
};

// `count` particles at `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f; // particles per second
    std::vector<ParticleBurst> bursts;
};

// Where particles start and which way they fly, in the system's local space: sphere and hemisphere
// (+z half) emit outwards from inside the radius; the cone's base is a disc of `radius` in the XY
// plane and it opens by `angle` degrees around +z, particles tilting more the farther out they start;
// the box of `boxSize` emits along +z; the circle is a disc of `radius` in the XY plane emitting outwards.
struct ParticleShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1.0f;
    float angle = 25.0f;
    Vector3 boxSize = Vector3::one;
};

// Multiplies the start colour by the gradient over the particle's life (0 at birth, 1 at death).
struct ParticleColorOverLifetimeModule {
    bool enabled = false;
    Gradient color;
};

// Multiplies the start size by the curve over the particle's life (0 at birth, 1 at death).
struct ParticleSizeOverLifetimeModule {
    bool enabled = false;
    AnimationCurve size = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);
};

// One live particle, in the system's simulation space.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float startLifetime = 0.0f;
    float remainingLifetime = 0.0f;
    float startSize = 1.0f;
    Color startColor = Color(1, 1, 1, 1);
    float size = 1.0f;               // after size over lifetime
    Color color = Color(1, 1, 1, 1); // after colour over lifetime
};

} // namespace Engine
