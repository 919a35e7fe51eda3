#pragma once

#include "engine/math/RandomGenerator.h"

namespace Engine {

// The engine's one global random stream, shared by all game code (main thread only). It starts from an
// entropy-seeded state at launch; seeded generation calls InitState right before its draws. Draw counts
// are those of RandomGenerator. Code that needs a private stream keeps its own RandomGenerator.
class Random {
public:
    using State = RandomGenerator::State;

    static void InitState(int seed) { Generator().InitState(seed); }
    [[nodiscard]] static State state() { return Generator().state(); }
    static void SetState(State state) { Generator().SetState(state); }

    static float value() { return Generator().value(); }
    static float Range(float min, float max) { return Generator().Range(min, max); }
    static int Range(int min, int max) { return Generator().Range(min, max); }
    template <typename A, typename B>
    requires((std::floating_point<A> ||
              std::floating_point<B>)&&std::is_arithmetic_v<A>&& std::is_arithmetic_v<B>) static float Range(A min,
                                                                                                             B max) {
        return Generator().Range(min, max);
    }

    static Vector2 insideUnitCircle() { return Generator().insideUnitCircle(); }
    static Vector3 insideUnitSphere() { return Generator().insideUnitSphere(); }
    static Vector3 onUnitSphere() { return Generator().onUnitSphere(); }
    static Quaternion rotation() { return Generator().rotation(); }
    static Quaternion rotationUniform() { return Generator().rotationUniform(); }

    static Color ColorHSV() { return Generator().ColorHSV(); }
    static Color ColorHSV(float hueMin, float hueMax) { return Generator().ColorHSV(hueMin, hueMax); }
    static Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax) {
        return Generator().ColorHSV(hueMin, hueMax, saturationMin, saturationMax);
    }
    static Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                          float valueMax) {
        return Generator().ColorHSV(hueMin, hueMax, saturationMin, saturationMax, valueMin, valueMax);
    }
    static Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                          float valueMax, float alphaMin, float alphaMax) {
        return Generator().ColorHSV(hueMin, hueMax, saturationMin, saturationMax, valueMin, valueMax, alphaMin,
                                    alphaMax);
    }

    // The global stream itself, for code that takes a generator by reference.
    [[nodiscard]] static RandomGenerator& Generator();
};

} // namespace Engine
