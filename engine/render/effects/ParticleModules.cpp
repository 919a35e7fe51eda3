/*
 * Picks one value per particle between two bounds; a single draw blends all colour channels
 * together, without clamping.
 */
#include "engine/render/effects/ParticleModules.h"

#include "engine/math/RandomGenerator.h"

namespace Engine {

float ParticleRange::Pick(RandomGenerator& random) const {
    return min == max ? min : random.Range(min, max);
}

Color ParticleColorRange::Pick(RandomGenerator& random) const {
    return min == max ? min : Color::LerpUnclamped(min, max, random.value());
}

} // namespace Engine
